// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// One control's entry in the exchange between an editor and the effect.
// Records 0 to count - 1 belong to the controls in list order; records count
// and count + 1 carry the joystick X and Y axes.
struct EditorUpdateRecord
{
    int32_t position = 0;
    uint32_t controlId = 0;
    // Normalized 0..1 when an editor sends it; the raw meter value when the
    // effect hands it to an editor.
    float value = 0.0f;
    float joystickCoordinate = 0.0f;
    bool changed = false;
    bool joystickFlag = false;
};
