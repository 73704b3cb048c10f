// SPDX-License-Identifier: GPL-3.0-or-later
#include "knobstrip.h"

#include <cmath>

namespace orvex::bitmaps {
namespace {

void drawShadow(cairo_t* cr, double c, double radius) {
    // Soft contact shadow, thrown down and to the right by the light.
    cairo_pattern_t* shadow = cairo_pattern_create_radial(c + radius * 0.08, c + radius * 0.14, radius * 0.7,
                                                          c + radius * 0.08, c + radius * 0.14, radius * 1.2);
    addStop(shadow, 0, Color::hex(0x000000), 0.7);
    addStop(shadow, 1, Color::hex(0x000000), 0.0);
    cairo_arc(cr, c, c, radius * 1.25, 0, 2 * kPi);
    fillWith(cr, shadow);
}

void drawSkirt(cairo_t* cr, double c, double radius, double angle, const KnobLook& look) {
    cairo_pattern_t* body = cairo_pattern_create_linear(c - radius, c - radius, c + radius, c + radius);
    addStop(body, 0, look.skirtLight);
    addStop(body, 1, look.skirtDark);
    cairo_arc(cr, c, c, radius, 0, 2 * kPi);
    fillWith(cr, body);

    // Grip ridges turn with the knob; each one catches the light by how much
    // its face turns towards the upper left.
    const double inner = radius * 0.8;
    // The ridge line width is about 0.42 of the arc between ridges at the rim, at least 0.6:
    // radius 20 with 24 ridges gives a pitch of about 0.262 radians, an arc of 5.24 and a width
    // near 2.2.
    const double pitch = 2 * kPi / look.ridges;
    cairo_set_line_width(cr, std::max(0.6, radius * pitch * 0.42));
    for (int i = 0; i < look.ridges; ++i) {
        // Ridges sit half a pitch from `angle` and each groove half a pitch beyond its ridge,
        // midway to the next, so both turn with the knob from frame to frame.
        const double a = angle + pitch * (i + 0.5);
        // lit is 1 for a ridge pointing at kLightAngle and 0 for one pointing straight away, so
        // ridge alpha ranges from 0.12 to 0.57.
        const double lit = 0.5 + 0.5 * std::cos(a - kLightAngle);
        cairo_move_to(cr, c + inner * std::cos(a), c + inner * std::sin(a));
        cairo_line_to(cr, c + radius * 0.98 * std::cos(a), c + radius * 0.98 * std::sin(a));
        setColor(cr, look.skirtLight.scaled(1.25), 0.12 + 0.45 * lit);
        cairo_stroke(cr);
        const double groove = a + pitch / 2;
        cairo_move_to(cr, c + inner * std::cos(groove), c + inner * std::sin(groove));
        cairo_line_to(cr, c + radius * 0.98 * std::cos(groove), c + radius * 0.98 * std::sin(groove));
        setColor(cr, look.skirtDark.scaled(0.45), 0.55);
        cairo_stroke(cr);
    }

    // Rim: bright where it faces the light, dark where it turns away.
    cairo_pattern_t* rim = cairo_pattern_create_linear(c - radius, c - radius, c + radius, c + radius);
    addStop(rim, 0, Color::hex(0xffffff), 0.45);
    addStop(rim, 0.5, Color::hex(0xffffff), 0.0);
    addStop(rim, 1, Color::hex(0x000000), 0.55);
    cairo_set_line_width(cr, 1.0);
    cairo_arc(cr, c, c, radius - 0.5, 0, 2 * kPi);
    cairo_set_source(cr, rim);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
}

void drawCap(cairo_t* cr, double c, double radius, const KnobLook& look) {
    // A machined top: a bevelled edge around a slightly dished face.
    cairo_pattern_t* bevel = cairo_pattern_create_linear(c - radius, c - radius, c + radius, c + radius);
    // The bevel fills the whole cap circle with stronger light and dark ends; the dish drawn next
    // covers all but its outer 14%.
    addStop(bevel, 0, look.capLight.scaled(1.3));
    addStop(bevel, 1, look.capDark.scaled(0.7));
    cairo_arc(cr, c, c, radius, 0, 2 * kPi);
    fillWith(cr, bevel);

    const double face = radius * 0.86;
    // The dish's light stop sits below and right of the centre, opposite the bevel's lit side.
    cairo_pattern_t* dish = cairo_pattern_create_radial(c + face * 0.3, c + face * 0.35, face * 0.1, c, c, face);
    addStop(dish, 0, look.capLight);
    addStop(dish, 1, look.capDark);
    cairo_arc(cr, c, c, face, 0, 2 * kPi);
    fillWith(cr, dish);

    // A broad, faint sheen on the upper left of the face.
    cairo_pattern_t* sheen = cairo_pattern_create_radial(c - face * 0.35, c - face * 0.4, 0, c - face * 0.35,
                                                         c - face * 0.4, face * 0.75);
    addStop(sheen, 0, Color::hex(0xffffff), 0.35);
    addStop(sheen, 1, Color::hex(0xffffff), 0.0);
    cairo_arc(cr, c, c, face, 0, 2 * kPi);
    fillWith(cr, sheen);
}

void drawPointer(cairo_t* cr, double c, double half, double angle, const KnobLook& look) {
    const double dx = std::cos(angle), dy = std::sin(angle);
    // The pointer's start, end and width are fractions of half the frame size, not of the skirt or
    // cap radius.
    const double from = half * look.pointerFrom, to = half * look.pointerTo;
    const double width = half * look.pointerWidth;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // An engraved groove under the paint gives the line its depth.
    cairo_set_line_width(cr, width + 1.0);
    // A dark groove 1 unit wider, offset (0.35, 0.5), is stroked first so the painted line drawn
    // next leaves it showing below and right.
    cairo_move_to(cr, c + from * dx + 0.35, c + from * dy + 0.5);
    cairo_line_to(cr, c + to * dx + 0.35, c + to * dy + 0.5);
    setColor(cr, Color::hex(0x000000), 0.55);
    cairo_stroke(cr);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, c + from * dx, c + from * dy);
    cairo_line_to(cr, c + to * dx, c + to * dy);
    setColor(cr, look.pointer);
    cairo_stroke(cr);
}

}  // namespace

std::unique_ptr<Canvas> paintKnobStrip(const KnobLook& look, int frameSize, int frames, double startDegrees,
                                       double rangeDegrees) {
    // Frames stack vertically: frame i occupies rows i × frameSize to (i + 1) × frameSize of a
    // strip one frame wide.
    auto strip = std::make_unique<Canvas>(frameSize, frameSize * frames);
    cairo_t* cr = strip->context();
    const double half = frameSize / 2.0;
    for (int frame = 0; frame < frames; ++frame) {
        // The first frame sits at the start angle and the last at start plus range; a single frame
        // uses the start angle. Example: 31 frames from 135° over 270° put frame 15 at 270°.
        const double fraction = frames > 1 ? double(frame) / (frames - 1) : 0.0;
        const double angle = radians(startDegrees + rangeDegrees * fraction);
        cairo_save(cr);
        cairo_translate(cr, 0, frame * frameSize);
        cairo_rectangle(cr, 0, 0, frameSize, frameSize);
        // Clipping to the frame's cell keeps the shadow, which reaches past the skirt, from
        // spilling into neighbouring frames; restore drops both clip and translation before the
        // next frame.
        cairo_clip(cr);
        drawShadow(cr, half, half * look.skirtRadius);
        drawSkirt(cr, half, half * look.skirtRadius, angle, look);
        if (look.capRadius > 0)
            drawCap(cr, half, half * look.capRadius, look);
        drawPointer(cr, half, half, angle, look);
        cairo_restore(cr);
    }
    return strip;
}

}  // namespace orvex::bitmaps
