// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/meterballistics.h"

#include <algorithm>
#include <cmath>

namespace Steinberg::Vst::Duzi2ZAZ3
{

namespace
{

// ln(0.367) and ln(0.01) in single precision: the fraction of a step that is
// left after the attack or release time.
constexpr float kAnalogTimeConstant = -1.0023934841156006f;
constexpr float kDigitalTimeConstant = -4.605170249938965f;
constexpr float kSmallestNormal = 1.175494351e-38f;
constexpr float kFloorDb = -60.0f;

float coefficient(float timeConstant, float updateRate, float timeMs)
{
    const float steps = updateRate * timeMs * 0.001f;
    // No time (or a nonsensical one) means no inertia: a coefficient above 1
    // would make the envelope run away from its input.
    if (!(steps > 0.0f) || !std::isfinite(steps))
        return 0.0f;
    return std::exp(timeConstant / steps);
}

} // namespace

void MeterBallistics::setupBallistics(float rate, float attack, float release, bool analog,
                                      int32_t mode, bool log)
{
    updateRate = rate;
    attackMs = attack;
    releaseMs = release;
    analogTimeConstant = analog;
    detectorMode = mode;
    logScale = log;
    const float timeConstant = analog ? kAnalogTimeConstant : kDigitalTimeConstant;
    attackCoefficient = coefficient(timeConstant, updateRate, attackMs);
    releaseCoefficient = coefficient(timeConstant, updateRate, releaseMs);
    envelope = 0.0f;
}

float MeterBallistics::step(float input)
{
    float in = std::fabs(input);
    if (detectorMode == kMeanSquare || detectorMode == kRootMeanSquare)
        in *= in;
    const float c = in > envelope ? attackCoefficient : releaseCoefficient;
    float env = c * (envelope - in) + in;
    if (std::fabs(env) < kSmallestNormal)
        env = 0.0f;
    // A value that is not a number would otherwise stick in the envelope for
    // good; the meter drops to rest instead.
    env = std::isnan(env) ? 0.0f : std::clamp(env, 0.0f, 1.0f);
    envelope = env;

    const float output = detectorMode == kRootMeanSquare ? std::sqrt(env) : env;
    if (!logScale)
        return output;
    if (output <= 0.0f)
        return 0.0f;
    const float db = std::max(kFloorDb, 20.0f * std::log10(output));
    return (db - kFloorDb) / -kFloorDb;
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
