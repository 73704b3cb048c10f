// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "canvas.h"

#include <memory>

namespace orvex::bitmaps {

// Two-state controls: each strip holds the off frame above the on frame.

// A chrome bat-handle toggle on a hex nut. Off throws the lever up, towards
// the label above the switch; on throws it down.
std::unique_ptr<Canvas> paintToggleSwitch(int frameSize);

// A square push button under a red indicator LED: raised and dark when off,
// pressed in with the LED lit when on.
std::unique_ptr<Canvas> paintLedPushButton(int width, int frameHeight);

// A round amber lamp button: a dim lens when off, glowing when on.
std::unique_ptr<Canvas> paintAmberLampButton(int frameSize);

}  // namespace orvex::bitmaps
