// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/meterballistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Steinberg::Vst::Duzi2ZAZ3::MeterBallistics;

namespace
{

constexpr float kTicksPerSecond = 20.0f;

// Passing true here gives the exponential fall the first test traces; the digital test passes
// false and gets a fall that reaches 1% in the release time.
MeterBallistics analogPeak(float attackMs, float releaseMs)
{
    MeterBallistics ballistics;
    ballistics.setupBallistics(kTicksPerSecond, attackMs, releaseMs, true, MeterBallistics::kPeak,
                               false);
    return ballistics;
}

} // namespace

TEST(MeterBallistics, AnalogStepRisesWithinOneTickAndFallsSlowly)
{
    MeterBallistics ballistics = analogPeak(10.0f, 500.0f);
    const float risen = ballistics.step(1.0f);
    // From zero, one step toward 1 covers 1 − exp(−c / 0.2) of the way, with the 0.2-tick attack
    // as the divisor: about 0.9933.
    EXPECT_NEAR(risen, 1.0 - std::exp(-1.0023934841156006 / 0.2), 1e-6);
    EXPECT_NEAR(risen, 0.9933, 1e-4);

    // With no input the level shrinks by one fixed factor per tick, using the 10-tick release:
    // about 0.905, so five ticks take 0.9933 down to about 0.60.
    const float decayPerTick = std::exp(-1.0023934841156006f / 10.0f);
    EXPECT_NEAR(decayPerTick, 0.905, 1e-3);
    float level = risen;
    for (int tick = 0; tick < 5; ++tick)
    {
        const float next = ballistics.step(0.0f);
        EXPECT_NEAR(next, level * decayPerTick, 1e-6) << "tick " << tick;
        level = next;
    }
}

TEST(MeterBallistics, DigitalReleaseFallsToOnePercentInTheReleaseTime)
{
    MeterBallistics ballistics;
    ballistics.setupBallistics(kTicksPerSecond, 10.0f, 500.0f, false, MeterBallistics::kPeak,
                               false);
    EXPECT_NEAR(ballistics.step(1.0f), 1.0f, 1e-6) << "a 10 ms attack settles within one tick";
    float level = 1.0f;
    // Reaching 0.01 in ten ticks means a factor of about 0.631 per tick.
    for (int tick = 0; tick < 10; ++tick) // 500 ms at 20 ticks per second
        level = ballistics.step(0.0f);
    EXPECT_NEAR(level, 0.01f, 1e-4);
}

TEST(MeterBallistics, UnsetBallisticsFollowTheValueInstantly)
{
    MeterBallistics ballistics;
    EXPECT_FLOAT_EQ(ballistics.step(0.7f), 0.7f);
    EXPECT_FLOAT_EQ(ballistics.step(0.2f), 0.2f);
    EXPECT_FLOAT_EQ(ballistics.step(3.0f), 1.0f) << "the envelope stays within 0..1";
}

TEST(MeterBallistics, DetectorModesAndLogScale)
{
    struct Case
    {
        int32_t mode;
        bool logScale;
        float input;
        float shown;
    };
    // On the log scale, dB over −60..0 maps onto 0..1. For example, 0.1 is −20 dB and shows (−20 +
    // 60) / 60. Peak shows the magnitude, and mean square turns 0.5 into 0.25.
    const Case cases[] = {
        {MeterBallistics::kPeak, false, -0.5f, 0.5f},
        {MeterBallistics::kMeanSquare, false, 0.5f, 0.25f},
        {MeterBallistics::kRootMeanSquare, false, 0.5f, 0.5f},
        {7, false, 0.5f, 0.5f}, // unknown modes act as peak
        {MeterBallistics::kPeak, true, 1.0f, 1.0f},
        {MeterBallistics::kPeak, true, 0.1f, 40.0f / 60.0f},
        {MeterBallistics::kPeak, true, 0.001f, 0.0f}, // -60 dB is the floor
        {MeterBallistics::kPeak, true, 1e-6f, 0.0f},
        {MeterBallistics::kPeak, true, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        MeterBallistics ballistics;
        // Zero times: no inertia, so one step shows the detector's output.
        ballistics.setupBallistics(kTicksPerSecond, 0.0f, 0.0f, true, c.mode, c.logScale);
        EXPECT_NEAR(ballistics.step(c.input), c.shown, 1e-5)
            << "mode " << c.mode << " log " << c.logScale << " input " << c.input;
    }
}

TEST(MeterBallistics, NonFiniteTimesAndValuesNeverStickInTheEnvelope)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    MeterBallistics badTimes;
    // A NaN attack and a negative release give no inertia, so each step shows its input.
    badTimes.setupBallistics(kTicksPerSecond, nan, -5.0f, true, MeterBallistics::kPeak, false);
    EXPECT_FLOAT_EQ(badTimes.step(0.8f), 0.8f);
    EXPECT_FLOAT_EQ(badTimes.step(0.1f), 0.1f);

    MeterBallistics ballistics = analogPeak(10.0f, 500.0f);
    // A NaN shows 0 and leaves the envelope at zero, so the next 1.0 gives the same 0.9933 as a
    // fresh meter.
    EXPECT_FLOAT_EQ(ballistics.step(nan), 0.0f);
    EXPECT_NEAR(ballistics.step(1.0f), 0.9933, 1e-4) << "the meter recovers on the next value";
}
