// SPDX-License-Identifier: GPL-3.0-or-later
// The oversampling filters, judged by what they do to sines streamed
// through them: unity gain in the passband, images and folded tones held
// down by the designed attenuation.
#include "dsp/halfbandfilter.h"
#include "dsp/steeplowpass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{

constexpr double kPi = std::numbers::pi;

// Level in dB of the component at `frequency` (cycles per sample, a whole
// number of periods in `length`) of the last `length` samples, by
// correlation with a complex exponential: other tones on whole periods
// cancel exactly.
double levelDb(const std::vector<double>& signal, double frequency, int length)
{
    double re = 0.0;
    double im = 0.0;
    const int start = static_cast<int>(signal.size()) - length;
    for (int n = 0; n < length; ++n)
    {
        re += signal[static_cast<size_t>(start + n)] * std::cos(2.0 * kPi * frequency * n);
        im += signal[static_cast<size_t>(start + n)] * std::sin(2.0 * kPi * frequency * n);
    }
    return 20.0 * std::log10(2.0 * std::hypot(re, im) / length);
}

// A unit sine at `frequency` (cycles per sample), `count` samples long.
std::vector<double> sine(double frequency, int count)
{
    std::vector<double> x(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n)
        x[static_cast<size_t>(n)] = std::sin(2.0 * kPi * frequency * n);
    return x;
}

constexpr int kLength = 8192; // analysed samples, after as many to settle

// The nearest frequency with a whole number of periods in kLength samples at
// the low rate (and so in 2 kLength at the high rate).
double onBin(double frequency)
{
    return std::round(frequency * kLength) / kLength;
}

} // namespace

TEST(HalfbandFilter, DesignsReachTheirAttenuation)
{
    // Count, transition, and the stop-band level the elliptic design gives.
    const struct
    {
        int count;
        double transition;
        double stopDb;
    } cases[] = {{7, 0.0465, -90.0}, {3, 0.25, -85.0}, {2, 0.375, -85.0}, {4, 0.1, -70.0}};
    for (const auto& c : cases)
    {
        const HalfbandFilter::Design design = HalfbandFilter::design(c.count, c.transition);
        const double passEdge = 0.25 - c.transition / 2.0; // of the high rate
        const double stopEdge = 0.25 + c.transition / 2.0;
        // Interpolating: a tone at f of the low rate appears at f / 2 of the
        // high rate, its image at (1 - f) / 2.
        for (double low : {onBin(0.05), onBin(2.0 * passEdge - 0.002)})
        {
            HalfbandFilter filter(design);
            std::vector<double> out;
            for (double x : sine(low, 2 * kLength))
            {
                double pair[2];
                filter.upsample(x, pair);
                out.insert(out.end(), pair, pair + 2);
            }
            EXPECT_NEAR(levelDb(out, low / 2.0, 2 * kLength), 0.0, 0.001)
                << c.count << " coefficients, tone at " << low;
            EXPECT_LT(levelDb(out, (1.0 - low) / 2.0, 2 * kLength), c.stopDb)
                << c.count << " coefficients, image of " << low;
        }
        // Decimating: a tone in the stop band must not come back folded; one
        // in the pass band keeps its level.
        for (double high : {0.03, passEdge - 0.001, stopEdge + 0.001, 0.45})
        {
            high = onBin(2.0 * high) / 2.0;
            HalfbandFilter filter(design);
            const std::vector<double> in = sine(high, 4 * kLength);
            std::vector<double> out;
            for (size_t n = 0; n + 1 < in.size(); n += 2)
                out.push_back(filter.downsample(&in[n]));
            const bool passes = high < 0.25;
            const double folded = passes ? 2.0 * high : 2.0 * (0.5 - high);
            const double level = levelDb(out, folded, kLength);
            if (passes)
                EXPECT_NEAR(level, 0.0, 0.001) << c.count << " coefficients, tone at " << high;
            else
                EXPECT_LT(level, c.stopDb) << c.count << " coefficients, tone at " << high;
        }
    }
}

TEST(SteepLowpass, PassesToItsEdgeAndStopsFromAQuarterOfItsRate)
{
    // The decimator before the host's rate: 5 coefficients, pass to 0.21.
    const struct
    {
        double frequency;
        double low;
        double high;
    } cases[] = {
        {0.01, -0.001, 0.001}, {0.15, -0.001, 0.001}, {0.209, -0.001, 0.001}, {0.25, -300.0, -60.0},
        {0.26, -300.0, -60.0}, {0.35, -300.0, -60.0}, {0.49, -300.0, -60.0},
    };
    for (const auto& c : cases)
    {
        SteepLowpass filter(5, 0.21);
        const double frequency = onBin(c.frequency);
        std::vector<double> out;
        for (double x : sine(frequency, 2 * kLength))
            out.push_back(filter.process(x));
        const double level = levelDb(out, frequency, kLength);
        EXPECT_GE(level, c.low) << c.frequency;
        EXPECT_LE(level, c.high) << c.frequency;
    }
}

TEST(HalfbandFilter, ResetForgetsThePast)
{
    const HalfbandFilter::Design design = HalfbandFilter::design(7, 0.0465);
    HalfbandFilter used(design);
    for (double x : sine(0.1, 1000))
    {
        double pair[2];
        used.upsample(x, pair);
    }
    used.reset();
    HalfbandFilter fresh(design);
    for (double x : sine(0.07, 100))
    {
        double a[2];
        double b[2];
        used.upsample(x, a);
        fresh.upsample(x, b);
        ASSERT_EQ(a[0], b[0]);
        ASSERT_EQ(a[1], b[1]);
    }
}
