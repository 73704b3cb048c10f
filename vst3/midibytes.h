// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Conversions of host values to the 7-bit values of MIDI messages. Host data
// is not trusted: anything outside the 7-bit range, NaN included, is limited
// to it instead of reaching an integer conversion that would be undefined.
namespace Steinberg::Vst::Duzi2ZAZ3
{

// A 0..1 value (velocity, pressure, controller position) times 127, truncated.
inline uint8_t midiValueFromNormalized(double normalized)
{
    const double scaled = static_cast<double>(static_cast<float>(normalized)) * 127.0;
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= 127.0)
        return 127;
    return static_cast<uint8_t>(scaled);
}

// A channel, pitch or data byte limited to 0..127.
inline uint8_t midiByte(int32_t value)
{
    return static_cast<uint8_t>(value < 0 ? 0 : (value > 127 ? 127 : value));
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
