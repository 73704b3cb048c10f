// SPDX-License-Identifier: GPL-3.0-or-later
#include "switchstrip.h"

#include "drawing.h"

#include <cmath>

namespace orvex::bitmaps {
namespace {

// Fills the current path with `fill`, which it then releases, and outlines
// the same path in a thin dark line.
void fillAndOutline(cairo_t* cr, cairo_pattern_t* fill, double lineWidth, const Color& outline, double alpha) {
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_line_width(cr, lineWidth);
    setColor(cr, outline, alpha);
    cairo_stroke(cr);
}

void fillChromeAcross(cairo_t* cr, double x0, double y0, double x1, double y1) {
    // Polished metal: a bright streak off-centre towards the light.
    cairo_pattern_t* chrome = cairo_pattern_create_linear(x0, y0, x1, y1);
    addStop(chrome, 0.0, Color::hex(0x5c5f5a));
    addStop(chrome, 0.28, Color::hex(0xf7f8f4));
    addStop(chrome, 0.5, Color::hex(0xb4b7b0));
    addStop(chrome, 0.8, Color::hex(0x6e716b));
    addStop(chrome, 1.0, Color::hex(0x3d3f3b));
    fillAndOutline(cr, chrome, 0.7, Color::hex(0x1c1d1a), 0.8);
}

// A lit lamp's halo: `color` fading out from `inner` to nothing at `outer`.
void paintGlow(cairo_t* cr, double cx, double cy, double inner, double outer, const Color& color, double alpha) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, inner, cx, cy, outer);
    addStop(glow, 0, color, alpha);
    addStop(glow, 1, color, 0.0);
    cairo_arc(cr, cx, cy, outer, 0, 2 * kPi);
    fillWith(cr, glow);
}

// A domed lens lit from the upper left: `colors` from the highlight (whose
// radius is `highlight`) through `middle` to the rim.
void paintLens(cairo_t* cr, double cx, double cy, double radius, double highlight, double middle,
               const Color (&colors)[3]) {
    cairo_pattern_t* lens =
        cairo_pattern_create_radial(cx - radius * 0.3, cy - radius * 0.35, highlight, cx, cy, radius);
    addStop(lens, 0, colors[0]);
    addStop(lens, middle, colors[1]);
    addStop(lens, 1, colors[2]);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    fillWith(cr, lens);
}

// Paints the two frames of a strip (off, then on), each clipped to its own
// rectangle and drawn in its own coordinates.
template <typename Paint>
void paintFrames(cairo_t* cr, int width, int frameHeight, Paint paint) {
    for (int frame = 0; frame < 2; ++frame) {
        cairo_save(cr);
        cairo_translate(cr, 0, frame * frameHeight);
        cairo_rectangle(cr, 0, 0, width, frameHeight);
        cairo_clip(cr);
        paint(frame);
        cairo_restore(cr);
    }
}

void drawHexNut(cairo_t* cr, double cx, double cy, double radius) {
    // The washer under the nut sits on the panel.
    cairo_arc(cr, cx + 0.6, cy + 1.0, radius * 1.22, 0, 2 * kPi);
    setColor(cr, Color::hex(0x000000), 0.45);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, radius * 1.15, 0, 2 * kPi);
    fillChromeAcross(cr, cx - radius, cy - radius, cx + radius, cy + radius);

    regularPolygon(cr, cx, cy, radius, 6, kPi / 6);
    cairo_pattern_t* nut = cairo_pattern_create_linear(cx - radius, cy - radius, cx + radius, cy + radius);
    addStop(nut, 0, Color::hex(0xe9ebe5));
    addStop(nut, 0.5, Color::hex(0x9a9d95));
    addStop(nut, 1, Color::hex(0x4a4c47));
    fillAndOutline(cr, nut, 0.8, Color::hex(0x23241f), 0.9);

    // Threaded bushing in the middle of the nut.
    const double bushing = radius * 0.62;
    cairo_arc(cr, cx, cy, bushing, 0, 2 * kPi);
    cairo_pattern_t* thread = cairo_pattern_create_linear(cx - bushing, cy - bushing, cx + bushing, cy + bushing);
    addStop(thread, 0, Color::hex(0x3b3d39));
    addStop(thread, 1, Color::hex(0xc9ccc4));
    fillWith(cr, thread);
    cairo_arc(cr, cx, cy, bushing * 0.62, 0, 2 * kPi);
    setColor(cr, Color::hex(0x121311));
    cairo_fill(cr);
}

void drawLever(cairo_t* cr, double cx, double cy, double tipY, double baseWidth, double tipRadius) {
    const double direction = tipY < cy ? -1.0 : 1.0;
    const double neckY = tipY - direction * tipRadius * 0.6;
    // The tapered shaft from the base to the ball's neck.
    auto shaftPath = [&](double dx, double dy) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - baseWidth / 2 + dx, cy + dy);
        cairo_line_to(cr, cx - tipRadius * 0.55 + dx, neckY + dy);
        cairo_line_to(cr, cx + tipRadius * 0.55 + dx, neckY + dy);
        cairo_line_to(cr, cx + baseWidth / 2 + dx, cy + dy);
        cairo_close_path(cr);
    };

    // Shadow on the panel, down and to the right.
    shaftPath(1.6, 2.2);
    cairo_arc(cr, cx + 1.6, tipY + 2.2, tipRadius, 0, 2 * kPi);
    setColor(cr, Color::hex(0x000000), 0.45);
    cairo_fill(cr);

    shaftPath(0, 0);
    fillChromeAcross(cr, cx - baseWidth / 2, cy, cx + baseWidth / 2, cy);

    cairo_arc(cr, cx, tipY, tipRadius, 0, 2 * kPi);
    cairo_pattern_t* ball =
        cairo_pattern_create_radial(cx - tipRadius * 0.35, tipY - tipRadius * 0.4, 0.2, cx, tipY, tipRadius);
    addStop(ball, 0, Color::hex(0xffffff));
    addStop(ball, 0.45, Color::hex(0xc4c7bf));
    addStop(ball, 1, Color::hex(0x50524d));
    fillAndOutline(cr, ball, 0.7, Color::hex(0x1c1d1a), 0.8);
}

void drawLed(cairo_t* cr, double cx, double cy, double radius, bool lit) {
    cairo_arc(cr, cx, cy, radius + 1.1, 0, 2 * kPi);
    setColor(cr, Color::hex(0x0b0b0a));
    cairo_fill(cr);
    if (lit)
        paintGlow(cr, cx, cy, radius * 0.5, radius * 3.2, Color::hex(0xff3a24), 0.75);
    const Color litRed[3] = {Color::hex(0xfff1d8), Color::hex(0xff4a2e), Color::hex(0xb3180c)};
    const Color darkRed[3] = {Color::hex(0x9a4a44), Color::hex(0x5a1712), Color::hex(0x2a0806)};
    paintLens(cr, cx, cy, radius, 0.1, 0.4, lit ? litRed : darkRed);
}

}  // namespace

std::unique_ptr<Canvas> paintToggleSwitch(int frameSize) {
    auto strip = std::make_unique<Canvas>(frameSize, frameSize * 2);
    cairo_t* cr = strip->context();
    const double c = frameSize / 2.0;
    // The lever stays within the middle 80 % of the frame: the editor's
    // switch groups clip a few rows at the top and bottom of the frame.
    const double throwLength = frameSize * 0.3;
    const double tipRadius = frameSize * 0.095;
    paintFrames(cr, frameSize, frameSize, [&](int frame) {
        drawHexNut(cr, c, c, frameSize * 0.235);
        const double tipY = frame == 0 ? c - throwLength : c + throwLength;
        drawLever(cr, c, c, tipY, frameSize * 0.17, tipRadius);
    });
    return strip;
}

std::unique_ptr<Canvas> paintLedPushButton(int width, int frameHeight) {
    auto strip = std::make_unique<Canvas>(width, frameHeight * 2);
    cairo_t* cr = strip->context();
    const double cx = width / 2.0;
    const double ledRadius = width * 0.11;
    const double bezelTop = frameHeight * 0.34, bezelSide = width * 0.84;
    paintFrames(cr, width, frameHeight, [&](int frame) {
        const bool on = frame == 1;
        drawLed(cr, cx, frameHeight * 0.15, ledRadius, on);

        // Bezel: a dark square well the cap moves in.
        const double bx = cx - bezelSide / 2;
        roundedRectangle(cr, bx, bezelTop, bezelSide, bezelSide, 3);
        cairo_pattern_t* well = cairo_pattern_create_linear(bx, bezelTop, bx + bezelSide, bezelTop + bezelSide);
        addStop(well, 0, Color::hex(0x050505));
        addStop(well, 1, Color::hex(0x3a3c37));
        fillWith(cr, well);

        // Cap: standing proud when off, pushed into the well when on.
        const double inset = on ? 2.6 : 2.0;
        const double drop = on ? 1.0 : 0.0;
        const double side = bezelSide - 2 * inset;
        const double x = bx + inset, y = bezelTop + inset + drop;
        if (!on) {
            roundedRectangle(cr, x + 0.8, y + 1.4, side, side, 2.5);
            setColor(cr, Color::hex(0x000000), 0.6);
            cairo_fill(cr);
        }
        roundedRectangle(cr, x, y, side, side, 2.5);
        cairo_pattern_t* cap = cairo_pattern_create_linear(x, y, x, y + side);
        const Color ivory = Color::hex(0xe4dfcf);
        addStop(cap, 0, on ? ivory.scaled(0.8) : ivory.scaled(1.15));
        addStop(cap, 1, on ? ivory.scaled(0.92) : ivory.scaled(0.74));
        fillAndOutline(cr, cap, 0.8, Color::hex(0x2a2924), 0.9);
        // The cap's top edge catches the light only while it stands proud.
        // A raised cap catches the light on its top edge; a pressed one sits
        // under the bezel's shadow.
        cairo_move_to(cr, x + 2.2, y + 1.0);
        cairo_line_to(cr, x + side - 2.2, y + 1.0);
        cairo_set_line_width(cr, on ? 1.6 : 1.0);
        setColor(cr, on ? Color::hex(0x000000) : Color::hex(0xffffff), on ? 0.4 : 0.75);
        cairo_stroke(cr);
        if (on) {
            // The lit LED tints the pressed cap.
            roundedRectangle(cr, x, y, side, side * 0.45, 2.5);
            cairo_pattern_t* tint = cairo_pattern_create_linear(x, y, x, y + side * 0.45);
            addStop(tint, 0, Color::hex(0xff3a24), 0.3);
            addStop(tint, 1, Color::hex(0xff3a24), 0.0);
            fillWith(cr, tint);
        }
        addGrain(strip->surface(), static_cast<int>(x), frame * frameHeight + static_cast<int>(y),
                 static_cast<int>(side) + 1, static_cast<int>(side) + 2, 0.025, 7);
    });
    return strip;
}

std::unique_ptr<Canvas> paintAmberLampButton(int frameSize) {
    auto strip = std::make_unique<Canvas>(frameSize, frameSize * 2);
    cairo_t* cr = strip->context();
    const double c = frameSize / 2.0;
    const double bezel = frameSize * 0.42, lens = frameSize * 0.3;
    paintFrames(cr, frameSize, frameSize, [&](int frame) {
        const bool on = frame == 1;
        cairo_arc(cr, c + 0.6, c + 1.0, bezel, 0, 2 * kPi);
        setColor(cr, Color::hex(0x000000), 0.5);
        cairo_fill(cr);
        cairo_arc(cr, c, c, bezel, 0, 2 * kPi);
        fillChromeAcross(cr, c - bezel, c - bezel, c + bezel, c + bezel);
        if (on)
            paintGlow(cr, c, c, lens * 0.6, bezel * 1.15, Color::hex(0xffb020), 0.8);
        const Color litAmber[3] = {Color::hex(0xfff4c8), Color::hex(0xffae1a), Color::hex(0xc06a00)};
        const Color darkAmber[3] = {Color::hex(0xa77a2a), Color::hex(0x6b4611), Color::hex(0x2e1d06)};
        paintLens(cr, c, c, lens, 0.2, 0.45, on ? litAmber : darkAmber);
    });
    return strip;
}

}  // namespace orvex::bitmaps
