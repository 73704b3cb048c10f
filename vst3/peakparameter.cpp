// SPDX-License-Identifier: GPL-3.0-or-later
#include "vst3/peakparameter.h"

#include "pluginterfaces/base/ustring.h"

#include <cmath>
#include <cstdio>

namespace Steinberg::Vst::Duzi2ZAZ3
{

namespace
{
// Levels at or below this (-80 dB) read as silence.
constexpr double kSilenceLevel = 0.0001;
} // namespace

PeakParameter::PeakParameter(int32 flags, ParamID id, const TChar* title)
    : Parameter(title, id, nullptr, 0.5, 0, flags, kRootUnitId)
{
    // Set after the base constructor has taken the 0.5 default, so a new meter reads 1 (0 dB)
    // until its first update.
    valueNormalized = 1.0;
}

void PeakParameter::toString(ParamValue normalized, String128 text) const
{
    UString wrapper(text, str16BufferSize(String128));
    // The test is strictly above the threshold, so exactly 0.0001 shows minus infinity. For
    // example, 0.5 prints as -6.021.
    if (normalized > kSilenceLevel)
    {
        const float decibels = 20.0f * std::log10(static_cast<float>(normalized));
        char ascii[64];
        std::snprintf(ascii, sizeof ascii, "%.3f", static_cast<double>(decibels));
        wrapper.fromAscii(ascii);
    }
    else
    {
        // A minus sign followed by the infinity character.
        wrapper.assign(u"-\u221E");
    }
}

bool PeakParameter::fromString(const TChar*, ParamValue&) const
{
    // Always refuses, so a host cannot set the meter from typed text.
    return false;
}

ParamValue PeakParameter::toPlain(ParamValue normalized) const
{
    // Plain and normalized are the same value, in both directions.
    return normalized;
}

ParamValue PeakParameter::toNormalized(ParamValue plain) const
{
    return plain;
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
