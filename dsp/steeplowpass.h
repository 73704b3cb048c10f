// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dsp/halfbandfilter.h"

#include <array>
#include <cstddef>

// An elliptic lowpass that stops from a quarter of its sample rate on, for
// the step between the host's rate and twice it, where a half-band filter
// would let the band just above the host's Nyquist frequency fold back.
//
// It is the half-band design of HalfbandFilter moved to a lower corner by the
// lowpass-to-lowpass transform z^-1 -> T(z) = (z^-1 - a) / (1 - a z^-1):
//   H(z) = (A0(T^2) + T A1(T^2)) / 2,
// so each first-order section in z^-2 becomes a second-order allpass and the
// response keeps its equiripple shape. It runs at its full rate (no
// polyphase saving) and, being IIR, adds no fixed delay.
// Streaming never allocates; the state is a fixed array of doubles.
class SteepLowpass
{
public:
    // `passEdge` and the stop edge (a quarter) as fractions of the filter's
    // own rate; `count` coefficients of the underlying half-band design.
    SteepLowpass(int count, double passEdge);

    void reset();

    double process(double x)
    {
        // The delay of the odd branch becomes the first-order allpass T.
        const double delayed = -alpha * x + lastInput + alpha * lastDelayed;
        lastInput = x;
        lastDelayed = delayed;
        const AllpassPair y = runBranches(AllpassPair{x, delayed});
        return 0.5 * (runTail(y[0]) + y[1]);
    }

private:
    // Section k of each branch, branch 0 in lane 0:
    // y[n] = a2 (x[n] - y[n-2]) + a1 (x[n-1] - y[n-1]) + x[n-2]
    template <typename T> struct Section
    {
        T a1{};
        T a2{};
        T x1{};
        T x2{};
        T y1{};
        T y2{};

        T run(T x)
        {
            const T y = a2 * (x - y2) + a1 * (x1 - y1) + x2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };

    AllpassPair runBranches(AllpassPair x)
    {
        for (int k = 0; k < pairCount; ++k)
            x = pairs[static_cast<size_t>(k)].run(x);
        return x;
    }

    // With an odd count, branch 0 has one section more.
    double runTail(double x) { return hasTail ? tail.run(x) : x; }

    std::array<Section<AllpassPair>, HalfbandFilter::kMaxCoefficients / 2> pairs{};
    int pairCount = 0;
    bool hasTail = false;
    Section<double> tail;
    double alpha = 0.0;
    double lastInput = 0.0;
    double lastDelayed = 0.0;
};
