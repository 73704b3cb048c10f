// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pluginterfaces/base/ibstream.h"

#include <cstdint>
#include <vector>

class CPlugIn;

namespace Steinberg::Vst::Duzi2ZAZ3
{

// The component state a host saves with its project. Little-endian, fields
// in this order and only ever appended to:
//   uint64 version (1; any non-zero version carries the joystick)
//   one entry per control in list order, by value type: int32 (IntValue),
//     float32 (FloatValue), float64 (DoubleValue), uint32 (EnumValue),
//     nothing (NoValue)
//   int16 bypass (non-zero means on)
//   float32 joystick X, float32 joystick Y (-1..1)
//   one entry per appended control (CPlugIn::firstAppendedControl on), as
//     above; a stream that ends before one gives that control its default
//   float32 editor zoom (1..3, or 0 for none picked in this instance); may
//     be missing: older streams end before it
// The stream names neither the effect nor its controls: it is read back
// with the current control list's order and types.
struct ComponentState
{
    // Plain value of each list position, limited to the control's range;
    // valid where `present` is set.
    std::vector<float> values;
    std::vector<uint8_t> present;
    bool bypass = false;
    bool hasJoystick = false;
    float joystickX = 0.0f;
    float joystickY = 0.0f;
    // 0 (none) when the stream has no zoom.
    float editorZoom = 0.0f;
};

// Writes the effect's current state; false when the stream takes less than a
// whole field (what was written stays written).
bool writeComponentState(IBStream* stream, const CPlugIn& effect, bool bypass, float editorZoom);

// Reads a whole stream for `effect`'s control list without touching the
// effect. False when the stream ends before its last field (an appended
// control's entry may be missing altogether, but not cut). Values from the
// stream are not trusted: a value outside its control's range is limited to
// it (an enum to an existing item), a NaN becomes the control's default, and
// the joystick is limited to -1..1 (NaN to the centre), the editor zoom to
// 1..3 (anything not above 0, NaN included, to none). A stream cut inside a
// field is refused.
bool readComponentState(IBStream* stream, const CPlugIn& effect, ComponentState& state);

} // namespace Steinberg::Vst::Duzi2ZAZ3
