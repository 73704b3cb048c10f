// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/fastmath.h"

#include <cmath>

// The two non-linear tapers between a host parameter's normalized value and a
// control's position in its range (0 at the minimum, 1 at the maximum). The
// parameter classes, the audio path's host-to-effect conversion, the program
// change and the state restore all go through these functions, so the value a
// host displays is the value the effect runs with.
namespace Steinberg::Vst::Duzi2ZAZ3
{

// 5/12: a tenfold change of the normalized value moves the position by 5/12,
// so the position's lowest point sits at 10^-2.4 (about 0.0039811).
inline constexpr double kLogTaperDecade = 0.4166666666666667;

// Log taper, position -> normalized: 10^((x - 1) / (5/12)).
inline float logTaperNormalized(float position)
{
    const float exponent = position - 1.0f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(exponent) / kLogTaperDecade));
}

// Log taper, normalized -> position. Not limited: normalized values below
// about 0.0039811 give positions below 0. Zero, negative and NaN give 0.
inline float logTaperPosition(double normalized)
{
    const float value = static_cast<float>(normalized);
    if (!(value > 0.0f))
        return 0.0f;
    return static_cast<float>(static_cast<double>(std::log10(value)) * kLogTaperDecade + 1.0);
}

// Volt/octave taper, plain -> normalized: log2(plain / min) / log2(max / min),
// so equal ratios of the plain value take equal travel.
inline float voltOctaveNormalized(double plain, double minimum, double maximum)
{
    const float quotient = static_cast<float>(static_cast<float>(plain) / minimum);
    const float ratio = static_cast<float>(maximum / minimum);
    return static_cast<float>(static_cast<double>(fastlog2(quotient)) /
                              static_cast<double>(fastlog2(ratio)));
}

// Volt/octave taper, normalized -> position: (min * (max/min)^n - min) /
// (max - min).
inline float voltOctavePosition(double normalized, double minimum, double maximum)
{
    const float octaves = fastlog2(static_cast<float>(maximum / minimum));
    const float power = fastpow2(static_cast<float>(octaves * normalized));
    const float scaled = static_cast<float>(power * minimum);
    const float span = static_cast<float>(maximum - minimum);
    return static_cast<float>((scaled - minimum) / span);
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
