// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/statestream.h"

#include <cstdint>
#include <vector>

class CPlugIn;

// The state a host saves with its project, the same bytes in every plug-in
// format. Little-endian, fields in this order and only ever appended to:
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
    // As stored, 0 (none) when the stream has none; the editor limits it.
    float editorZoom = 0.0f;

    // Sets the effect's controls and joystick to the state (bypass is the
    // format adapter's).
    void applyTo(CPlugIn& effect) const;
};

// Writes the effect's current state; false when the sink takes less than a
// whole field (what was written stays written).
bool writeComponentState(StateSink& sink, const CPlugIn& effect, bool bypass, float editorZoom);

// Reads a whole state for `effect`'s control list without touching the
// effect. False when the source ends before its last field (the trailing
// fields may be missing altogether, but not cut). Values from the source are
// not trusted: a value outside its control's range is limited to it (an enum
// to an existing item), a NaN becomes the control's default, and the
// joystick is limited to -1..1 (NaN to the centre).
bool readComponentState(StateSource& source, const CPlugIn& effect, ComponentState& state);
