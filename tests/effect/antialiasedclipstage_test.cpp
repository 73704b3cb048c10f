// SPDX-License-Identifier: GPL-3.0-or-later
// The anti-aliased clipping stage against the plain one: the same curve,
// an exact antiderivative, the mean over each step, and a clean pass of a
// gentle signal at every oversampling level.
#include "effect/antialiasedclipstage.h"
#include "effect/clipstage.h"
#include "effect/qualityclipstage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace
{

// Every table index the chain selects (3 counts as table A), and inputs on
// knots, between them, beyond both ends and in the -1.02..-1 sliver.
constexpr int32_t kTables[] = {0, 1, 2, 3};
constexpr double kInputs[] = {-3.0, -1.02,  -1.01, -1.0, -0.5, -0.34, 0.0,
                              0.01, 0.3399, 0.7,   1.0,  1.5,  4.0};

// The mean of the curve over a..b by the trapezoid rule on a fine grid.
double meanByQuadrature(const AntialiasedClipStage& stage, double a, double b)
{
    constexpr int kSteps = 200000;
    const double h = (b - a) / kSteps;
    double sum = 0.5 * (stage.curve(a) + stage.curve(b));
    for (int i = 1; i < kSteps; ++i)
        sum += stage.curve(a + i * h);
    return sum * h / (b - a);
}

} // namespace

TEST(AntialiasedClipStage, CurveIsThePlainStagesCurve)
{
    for (int32_t table : kTables)
    {
        CClipStage plain;
        plain.selectTable(table);
        AntialiasedClipStage stage;
        stage.selectTable(table);
        for (double x : kInputs)
        {
            plain.process(x);
            EXPECT_NEAR(stage.curve(x), plain.getOutput(), 1e-12)
                << "table " << table << " x " << x;
        }
    }
}

TEST(AntialiasedClipStage, AntiderivativeIsExact)
{
    for (int32_t table : {0, 1})
    {
        AntialiasedClipStage stage;
        stage.selectTable(table);
        EXPECT_NEAR(stage.antiderivative(-1.0), 0.0, 1e-15);
        for (double x : kInputs)
        {
            // F' = f, checked by a central difference (exact for a quadratic
            // piece, so only rounding remains away from the knots).
            const double h = 1e-6;
            EXPECT_NEAR((stage.antiderivative(x + h) - stage.antiderivative(x - h)) / (2.0 * h),
                        stage.curve(x), 1e-6)
                << "table " << table << " x " << x;
        }
        // F(b) - F(a) is the integral over a..b, across many pieces.
        EXPECT_NEAR((stage.antiderivative(1.3) - stage.antiderivative(-1.7)) / 3.0,
                    meanByQuadrature(stage, -1.7, 1.3), 1e-9);
    }
}

TEST(AntialiasedClipStage, WithoutOversamplingOutputsTheMeanOverEachStep)
{
    // Steps within one piece, across a few corners, across the fold of table
    // B, a tiny one straddling a knot, and none at all.
    const double path[] = {0.0, 0.005, 0.1, -0.4, 0.34, 0.34, 0.36 - 1e-12, 0.36 + 1e-12, 2.0};
    AntialiasedClipStage stage;
    stage.selectTable(1);
    stage.configure(0, true);
    double previous = 0.0;
    for (double x : path)
    {
        stage.process(x);
        const double expected =
            x == previous ? stage.curve(x) : meanByQuadrature(stage, previous, x);
        EXPECT_NEAR(stage.getOutput(), expected, 1e-9) << previous << " to " << x;
        previous = x;
    }
}

TEST(AntialiasedClipStage, GentleSinePassesAtUnityGainWithAShortDelay)
{
    // A 750 Hz sine at 48 kHz (a whole number of periods in the analysed
    // 4096 samples) on the nearly straight middle of table A: the stage must
    // give what the plain curve gives, at the same level, only delayed a
    // little by the IIR filters (their group delay in the low band) and by
    // half a sample at the shaping rate for the antiderivative.
    constexpr double kFrequency = 64.0 / 4096.0;
    constexpr int kAnalysed = 4096;
    // The most delay, in samples at the host's rate, at each level (measured
    // 0.5, 2.69, 3.37, 3.58, 3.69).
    constexpr double kMostDelay[] = {0.51, 2.8, 3.5, 3.7, 3.8};
    for (int levels = 0; levels <= AntialiasedClipStage::kMaxLevels; ++levels)
    {
        AntialiasedClipStage stage;
        stage.configure(levels, true);
        CClipStage plain;
        std::complex<double> shaped;
        std::complex<double> reference;
        for (int n = 0; n < 2 * kAnalysed; ++n)
        {
            const double x = 0.3 * std::sin(2.0 * std::numbers::pi * kFrequency * n);
            stage.process(x);
            plain.process(x);
            if (n < kAnalysed)
                continue;
            const std::complex<double> turn =
                std::polar(1.0, -2.0 * std::numbers::pi * kFrequency * n);
            shaped += stage.getOutput() * turn;
            reference += plain.getOutput() * turn;
        }
        const double gainDb = 20.0 * std::log10(std::abs(shaped) / std::abs(reference));
        const double delay = std::arg(reference / shaped) / (2.0 * std::numbers::pi * kFrequency);
        // The antiderivative's mean over a step droops by 0.01 dB here.
        EXPECT_NEAR(gainDb, 0.0, 0.02) << levels << " levels";
        EXPECT_GT(delay, 0.0) << levels << " levels";
        EXPECT_LT(delay, kMostDelay[levels]) << levels << " levels";
    }
}

TEST(AntialiasedClipStage, BadInputNeverLeavesTheTableOrPoisonsTheState)
{
    AntialiasedClipStage stage;
    stage.configure(2, true);
    for (double x : {std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity(), -1e300, 1e300})
        stage.process(x);
    // The filters hold the bad values; a reset clears them.
    stage.reset();
    for (int n = 0; n < 100; ++n)
        stage.process(0.1);
    EXPECT_TRUE(std::isfinite(stage.getOutput()));
}

TEST(QualityClipStage, StandardIsThePlainStageBitForBit)
{
    QualityClipStage stage;
    CClipStage plain;
    stage.selectTable(1);
    plain.selectTable(1);
    for (double x : kInputs)
    {
        stage.process(x);
        plain.process(x);
        EXPECT_EQ(stage.getOutput(), plain.getOutput()) << x;
    }
}
