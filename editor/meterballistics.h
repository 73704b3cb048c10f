// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace Steinberg::Vst::Duzi2ZAZ3
{

// The envelope a meter view shows: a one-pole follower with separate attack
// and release, stepped once per redraw. The coefficients are derived for a
// given number of steps per second, so the times hold in real time only while
// the meter is redrawn at that rate.
//
// Fresh ballistics have both coefficients at 0: the envelope then equals the
// input, so a meter that was never set up follows its value instantly.
class MeterBallistics
{
public:
    enum DetectorMode : int32_t
    {
        kPeak = 0,
        kMeanSquare = 1,
        kRootMeanSquare = 2,
    };

    // Derives the coefficients for `updateRate` steps per second and resets
    // the envelope. The analog time constant lets a step settle to 1/e of its
    // distance in the given time, the digital one to 1 %. A time that is not
    // positive and finite makes that direction instantaneous.
    void setupBallistics(float updateRate, float attackMs, float releaseMs, bool analogTimeConstant,
                         int32_t detectorMode, bool logScale);

    // Advances the envelope by one step towards |input| (squared for the mean
    // square detectors) and returns what the meter shows, in 0..1: the
    // envelope, its root for RMS, and on a log scale its level mapped from
    // -60..0 dB.
    float step(float input);

    float getEnvelope() const { return envelope; }
    float getAttackCoefficient() const { return attackCoefficient; }
    float getReleaseCoefficient() const { return releaseCoefficient; }

private:
    int32_t detectorMode = kPeak;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    float attackMs = 0.0f;
    float releaseMs = 0.0f;
    float updateRate = 44100.0f;
    float envelope = 0.0f;
    bool analogTimeConstant = false;
    bool logScale = false;
};

} // namespace Steinberg::Vst::Duzi2ZAZ3
