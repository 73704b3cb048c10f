// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/gatedetector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST(GateDetector, CoefficientsReachOnePercentInTheGivenTime)
{
    CGateDetector gate;
    gate.gateCoefficients(1000.0, 10.0, 1000.0, -20.0);
    EXPECT_DOUBLE_EQ(gate.threshold, 0.1);
    EXPECT_DOUBLE_EQ(gate.closeCoef, std::pow(0.01, 1.0 / 1000.0));
    EXPECT_DOUBLE_EQ(gate.openCoef, std::pow(0.01, 1.0 / 10.0));

    // Silence closes the gate from 1 to 0.01 in 1000 samples, and the output
    // of silence is exactly zero all the while.
    for (int i = 0; i < 1000; ++i)
    {
        gate.process(0.0);
        ASSERT_EQ(gate.getOutput(), 0.0);
    }
    EXPECT_NEAR(gate.gain, 0.01, 1e-12);

    // A loud signal opens it again with the release coefficient: 10 samples
    // take the remaining distance to 1 % of itself.
    const double start = gate.gain;
    for (int i = 0; i < 10; ++i)
        gate.process(-0.5);
    EXPECT_NEAR(1.0 - gate.gain, (1.0 - start) * 0.01, 1e-12);
    EXPECT_DOUBLE_EQ(gate.getOutput(), -0.5 * gate.gain);
}

TEST(GateDetector, MagnitudeEqualToTheThresholdCountsAsBelow)
{
    CGateDetector gate;
    gate.gateCoefficients(350.0, 25.0, 48000.0, -20.0);
    gate.process(0.1);
    EXPECT_EQ(gate.target, 0.0);
    EXPECT_LT(gate.gain, 1.0);
    gate.process(-0.1000001);
    EXPECT_EQ(gate.target, 1.0);
}

TEST(GateDetector, OpenGateWithLoudInputPassesItUnchanged)
{
    CGateDetector gate;
    gate.gateCoefficients(350.0, 25.0, 44100.0, -50.0);
    for (double x : {0.2, -0.7, 0.004})
    {
        gate.process(x);
        EXPECT_EQ(gate.gain, 1.0);
        EXPECT_EQ(gate.getOutput(), x);
    }
}

TEST(GateDetector, NewCoefficientsKeepTheRunningGain)
{
    CGateDetector gate;
    gate.gateCoefficients(10.0, 10.0, 1000.0, -20.0);
    for (int i = 0; i < 5; ++i)
        gate.process(0.0);
    const double gain = gate.gain;
    gate.gateCoefficients(500.0, 5.0, 48000.0, -60.0);
    EXPECT_EQ(gate.gain, gain);
    EXPECT_EQ(gate.target, 0.0);
}

} // namespace
