// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dsp/halfbandfilter.h"

#include <array>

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
        const double low = runBranch(0, x);
        // The delay of the odd branch becomes the first-order allpass T.
        const double delayed = -alpha * x + lastInput + alpha * lastDelayed;
        lastInput = x;
        lastDelayed = delayed;
        return 0.5 * (low + runBranch(1, delayed));
    }

private:
    // y[n] = a2 x[n] + a1 x[n-1] + x[n-2] - a1 y[n-1] - a2 y[n-2]
    struct Section
    {
        double a1 = 0.0;
        double a2 = 0.0;
        double x1 = 0.0;
        double x2 = 0.0;
        double y1 = 0.0;
        double y2 = 0.0;
    };

    double runBranch(int branch, double x)
    {
        Section* s = branches[branch].data();
        for (int k = 0; k < branchLength[branch]; ++k, ++s)
        {
            const double y = s->a2 * x + s->a1 * (s->x1 - s->y1) + s->x2 - s->a2 * s->y2;
            s->x2 = s->x1;
            s->x1 = x;
            s->y2 = s->y1;
            s->y1 = y;
            x = y;
        }
        return x;
    }

    std::array<std::array<Section, (HalfbandFilter::kMaxCoefficients + 1) / 2>, 2> branches{};
    std::array<int, 2> branchLength{};
    double alpha = 0.0;
    double lastInput = 0.0;
    double lastDelayed = 0.0;
};
