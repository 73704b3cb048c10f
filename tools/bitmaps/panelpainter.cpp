// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelpainter.h"

#include "drawing.h"

#include <algorithm>

namespace orvex::bitmaps {
namespace {

// Panel base colour and the olive accent shared by both paintings; the olive appears only at low
// alpha, as a faint tint line.
const Color kPanel = Color::hex(0x2a2c27);
const Color kOlive = Color::hex(0xb2c929);

// Straight lines parallel to the edges repeat cleanly; only the corners may
// hold anything else.
void edgeLines(cairo_t* cr, double inset, double w, double h) {
    // Half-pixel offsets put a 1-pixel stroke on pixel centres, so it covers exactly one row or
    // column, and the extra -1 keeps the far side inside as well: inset 9 with w 360 strokes
    // columns 9 and 350.
    cairo_rectangle(cr, inset + 0.5, inset + 0.5, w - 2 * inset - 1, h - 2 * inset - 1);
}

}  // namespace

// left, top, right and bottom are the corner tile sizes; here they only bound the vignette, while
// the edge and groove lines are drawn to repeat under any split.
std::unique_ptr<Canvas> paintTiledPanel(int width, int height, int left, int top, int right, int bottom) {
    auto canvas = std::make_unique<Canvas>(width, height);
    cairo_t* cr = canvas->context();
    const double w = width, h = height;
    setColor(cr, kPanel);
    cairo_paint(cr);

    // Bevel: lit top and left edges, shaded bottom and right.
    cairo_set_line_width(cr, 3);
    // A 3-pixel line centred at 1.5 covers pixels 0 to 2 and runs the full length of each edge, so
    // it repeats cleanly.
    cairo_move_to(cr, 1.5, h);
    cairo_line_to(cr, 1.5, 1.5);
    cairo_line_to(cr, w, 1.5);
    setColor(cr, Color::hex(0xffffff), 0.14);
    cairo_stroke(cr);
    cairo_move_to(cr, w - 1.5, 0);
    cairo_line_to(cr, w - 1.5, h - 1.5);
    cairo_line_to(cr, 0, h - 1.5);
    setColor(cr, Color::hex(0x000000), 0.5);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1);
    // The 1-pixel dark outline comes after the bevel so it lies over the bevel's outermost pixel.
    edgeLines(cr, 0, w, h);
    setColor(cr, Color::hex(0x080907));
    cairo_stroke(cr);

    cairo_set_line_width(cr, 1);
    // Three nested outlines at insets 9, 10 and 14: a dark groove, a faint highlight just inside
    // it, then an olive hairline.
    edgeLines(cr, 9, w, h);
    setColor(cr, Color::hex(0x000000), 0.7);
    cairo_stroke(cr);
    edgeLines(cr, 10, w, h);
    setColor(cr, Color::hex(0xffffff), 0.08);
    cairo_stroke(cr);
    edgeLines(cr, 14, w, h);
    setColor(cr, kOlive, 0.2);
    cairo_stroke(cr);

    // Screws and a soft vignette live in the corners only.
    const double screw = 26;
    drawCornerScrews(cr, w, h, screw, 5, {25, 70, 45, 10});
    // The smaller size of each opposite pair keeps the shading inside every corner tile: 150, 160,
    // 150, 160 gives 150 by 160, with a radius of min(150, 160) * 0.5 = 75.
    const double cornerW = std::min(left, right), cornerH = std::min(top, bottom);
    for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, {w, 0.0}, {0.0, h}, {w, h}}) {
        cairo_pattern_t* shade = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::min(cornerW, cornerH) * 0.5);
        addStop(shade, 0, Color::hex(0x000000), 0.25);
        addStop(shade, 1, Color::hex(0x000000), 0.0);
        // The rectangle limits the fill to that corner's tile: a centre at 0 uses the left or top
        // edge, and a centre at w or h is measured back from the far edge.
        cairo_rectangle(cr, cx == 0 ? 0 : w - cornerW, cy == 0 ? 0 : h - cornerH, cornerW, cornerH);
        fillWith(cr, shade);
    }
    addGrain(canvas->surface(), 0, 0, width, height, 0.03, 21);
    return canvas;
}

std::unique_ptr<Canvas> paintGroupFrame(int width, int height) {
    auto canvas = std::make_unique<Canvas>(width, height);
    cairo_t* cr = canvas->context();
    const double w = width, h = height, radius = 8;

    // Inset by 1 so the outermost pixel ring stays transparent.
    roundedRectangle(cr, 1, 1, w - 2, h - 2, radius);
    cairo_pattern_t* floor = cairo_pattern_create_linear(0, 0, 0, h);
    addStop(floor, 0, Color::hex(0x1c1e1a), 0.92);
    addStop(floor, 1, Color::hex(0x262823), 0.92);
    fillWith(cr, floor);

    cairo_set_line_width(cr, 1.2);
    roundedRectangle(cr, 1.5, 1.5, w - 3, h - 3, radius);
    // A diagonal from dark at the upper left to light at the lower right makes the frame read as
    // sunk into the panel.
    cairo_pattern_t* edge = cairo_pattern_create_linear(0, 0, w, h);
    addStop(edge, 0, Color::hex(0x000000), 0.85);
    addStop(edge, 0.5, Color::hex(0x000000), 0.3);
    addStop(edge, 1, Color::hex(0xffffff), 0.22);
    cairo_set_source(cr, edge);
    cairo_stroke(cr);
    cairo_pattern_destroy(edge);

    // Inset 3 further with a radius 3 smaller, so the arcs stay concentric with the outer outline:
    // both corner centres sit at 9.5.
    roundedRectangle(cr, 4.5, 4.5, w - 9, h - 9, radius - 3);
    setColor(cr, kOlive, 0.22);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    addGrain(canvas->surface(), 0, 0, width, height, 0.03, 5);
    return canvas;
}

}  // namespace orvex::bitmaps
