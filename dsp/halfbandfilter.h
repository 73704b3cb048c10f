// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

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
        out[0] = runBranch(0, x);
        out[1] = runBranch(1, x);
    }

    // Two input samples become one at half the rate (the later of the pair
    // is the newest sample, so the pair adds no delay).
    double downsample(const double* in)
    {
        return 0.5 * (runBranch(0, in[1]) + runBranch(1, in[0]));
    }

private:
    // One section's state: its last input and output.
    struct Section
    {
        double coefficient = 0.0;
        double lastInput = 0.0;
        double lastOutput = 0.0;
    };

    double runBranch(int branch, double x)
    {
        Section* section = branches[branch].data();
        for (int k = 0; k < branchLength[branch]; ++k, ++section)
        {
            // y[n] = c (x[n] - y[n-1]) + x[n-1]
            const double y = section->coefficient * (x - section->lastOutput) + section->lastInput;
            section->lastInput = x;
            section->lastOutput = y;
            x = y;
        }
        return x;
    }

    std::array<std::array<Section, (kMaxCoefficients + 1) / 2>, 2> branches{};
    std::array<int, 2> branchLength{};
};
