// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dsp/allpasspair.h"

#include <array>
#include <cstddef>

// A half-band lowpass built from two chains of first-order allpass sections
// in z^-2 (the polyphase elliptic design of Valenzuela and Constantinides):
//   H(z) = (A0(z^2) + z^-1 A1(z^2)) / 2,  Ai(z) = prod (c + z^-1) / (1 + c z^-1).
// The coefficients alternate between the two branches in rising order. An
// IIR design has no fixed delay to report: its group delay is a few samples
// near the corner and far less in the low band.
//
// The same coefficients serve one 2x interpolator and one 2x decimator.
// Streaming never allocates; the state is a fixed array of doubles.
class HalfbandFilter
{
public:
    static constexpr int kMaxCoefficients = 12;

    // The coefficients of the elliptic half-band filter of order
    // 2 * count + 1 whose transition band is `transition` wide (as a fraction
    // of its own sample rate, centred on a quarter of it); count is limited
    // to 1..kMaxCoefficients.
    struct Design
    {
        std::array<double, kMaxCoefficients> coefficients{};
        int count = 0;
    };
    static Design design(int count, double transition);

    HalfbandFilter() = default;
    explicit HalfbandFilter(const Design& design);

    // Clears the state; the coefficients stay.
    void reset();

    // One input sample becomes two output samples at twice the rate, at unity
    // gain in the passband.
    void upsample(double x, double* out)
    {
        const AllpassPair y = runBranches(AllpassPair{x, x});
        out[0] = runTail(y[0]);
        out[1] = y[1];
    }

    // Two input samples become one at half the rate (the later of the pair
    // is the newest sample, so the pair adds no delay).
    double downsample(const double* in)
    {
        const AllpassPair y = runBranches(AllpassPair{in[1], in[0]});
        return 0.5 * (runTail(y[0]) + y[1]);
    }

private:
    // Section k of each branch, branch 0 in lane 0: y[n] = c (x[n] - y[n-1]) + x[n-1].
    struct SectionPair
    {
        AllpassPair coefficient{};
        AllpassPair lastInput{};
        AllpassPair lastOutput{};
    };

    AllpassPair runBranches(AllpassPair x)
    {
        for (int k = 0; k < pairCount; ++k)
        {
            SectionPair& section = pairs[static_cast<size_t>(k)];
            const AllpassPair y =
                section.coefficient * (x - section.lastOutput) + section.lastInput;
            section.lastInput = x;
            section.lastOutput = y;
            x = y;
        }
        return x;
    }

    // With an odd count, branch 0 has one section more.
    double runTail(double x)
    {
        if (!hasTail)
            return x;
        const double y = tailCoefficient * (x - tailLastOutput) + tailLastInput;
        tailLastInput = x;
        tailLastOutput = y;
        return y;
    }

    std::array<SectionPair, kMaxCoefficients / 2> pairs{};
    int pairCount = 0;
    bool hasTail = false;
    double tailCoefficient = 0.0;
    double tailLastInput = 0.0;
    double tailLastOutput = 0.0;
};
