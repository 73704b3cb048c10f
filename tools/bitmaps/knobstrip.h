// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "canvas.h"
#include "drawing.h"

#include <memory>

namespace orvex::bitmaps {

// What sets one knob apart from another. Radii are fractions of half the
// frame, so a look scales to any frame size.
struct KnobLook {
    Color skirtLight, skirtDark;  // the knurled or ribbed outer body
    int ridges;                   // grip ridges around the skirt
    double skirtRadius;
    Color capLight, capDark;      // the top face
    double capRadius;
    Color pointer;
    double pointerFrom, pointerTo, pointerWidth;
};

// A film strip for an animated knob: `frames` square frames stacked top to
// bottom, frame 0 pointing at `startDegrees` and the last one at
// start + range. Angles are clockwise on screen from 3 o'clock, as the
// editor's knobs measure them (135 is lower left, 405 lower right).
std::unique_ptr<Canvas> paintKnobStrip(const KnobLook& look, int frameSize, int frames, double startDegrees,
                                       double rangeDegrees);

}  // namespace orvex::bitmaps
