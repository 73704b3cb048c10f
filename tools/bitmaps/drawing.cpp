// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing.h"

#include <algorithm>
#include <cmath>

namespace orvex::bitmaps {

// Each byte of the packed 0xRRGGBB value is shifted down, masked and divided by 255, so 0x80ff00
// gives (128/255 ≈ 0.502, 1, 0).
Color Color::hex(std::uint32_t rgb) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

Color Color::scaled(double factor) const {
    // At or below 1 the channel is multiplied by the factor; above 1 it moves that fraction of the
    // way towards 1 and is capped there. Example: c = 0.4 gives 0.4 + 0.6 × 0.25 = 0.55 at factor
    // 1.25, and 0.18 at factor 0.45.
    auto channel = [factor](double c) {
        return factor <= 1 ? c * factor : std::min(1.0, c + (1 - c) * (factor - 1));
    };
    return {channel(r), channel(g), channel(b)};
}

void setColor(cairo_t* cr, const Color& color, double alpha) {
    cairo_set_source_rgba(cr, color.r, color.g, color.b, alpha);
}

void fillWith(cairo_t* cr, cairo_pattern_t* pattern) {
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    // The pattern is released here, so callers must not touch it after this call; cairo_fill also
    // clears the current path.
    cairo_pattern_destroy(pattern);
}

void addStop(cairo_pattern_t* pattern, double offset, const Color& color, double alpha) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, color.r, color.g, color.b, alpha);
}

void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius) {
    // The radius is clamped to half the shorter side so opposite corner arcs never overlap: a 10 ×
    // 4 rectangle asked for radius 5 gets radius 2 and fully round ends.
    radius = std::min({radius, width / 2, height / 2});
    // A fresh sub-path keeps the first arc from being joined to an earlier current point, so
    // several shapes can be gathered before one fill or stroke.
    cairo_new_sub_path(cr);
    // The quarter arcs run clockwise in cairo's y-down space (top right, bottom right, bottom
    // left, top left); cairo draws the straight sides as the lines joining one arc's end to the
    // next arc's start.
    cairo_arc(cr, x + width - radius, y + radius, radius, -kPi / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, kPi / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, kPi / 2, kPi);
    cairo_arc(cr, x + radius, y + radius, radius, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void regularPolygon(cairo_t* cr, double cx, double cy, double radius, int corners, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < corners; ++i) {
        // Corners are spread evenly from `rotation`: with 4 corners and rotation 0 they fall at
        // 0°, 90°, 180° and 270°, right of, below, left of and above the centre. The first line_to
        // after new_sub_path only sets the start point.
        const double a = rotation + 2 * kPi * i / corners;
        cairo_line_to(cr, cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
    cairo_close_path(cr);
}

double hashNoise(int x, int y, std::uint32_t seed) {
    // A stateless hash: the seed and both coordinates are multiplied by fixed odd constants and
    // xored, then shift-xor and multiply rounds mix the bits so neighbouring pixels get unrelated
    // values; the same inputs always give the same result.
    std::uint32_t h = seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^
                      static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // The low 24 bits are divided by half their range and shifted down by 1, centring the result
    // on zero.
    return (h & 0xffffff) / double(0x7fffff) - 1.0;
}

double valueNoise(double x, double y, std::uint32_t seed) {
    // floor rather than truncation keeps negative coordinates in the right cell: −0.3 lies in cell
    // −1 with fraction 0.7.
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    // Smoothstep 3t² − 2t³ has zero slope at both ends, so the bilinear blend of the four corner
    // values shows no creases along lattice lines; t = 0.25 gives a weight of 0.15625, t = 0.5
    // gives 0.5.
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    const double top = hashNoise(ix, iy, seed) + (hashNoise(ix + 1, iy, seed) - hashNoise(ix, iy, seed)) * tx;
    const double bottom =
        hashNoise(ix, iy + 1, seed) + (hashNoise(ix + 1, iy + 1, seed) - hashNoise(ix, iy + 1, seed)) * tx;
    return top + (bottom - top) * ty;
}

void addGrain(cairo_surface_t* surface, int x, int y, int width, int height, double amount, std::uint32_t seed) {
    // The flush before reading raw pixels and mark_dirty after writing them keep cairo's view of
    // the surface in step with the direct edits.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // The region is in units; the grain is per pixel at any resolution.
    double scaleX = 1, scaleY = 1;
    cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
    const auto pixels = [](int units, double scale) { return static_cast<int>(std::lround(units * scale)); };
    // Example: at device scale 2 a region with x = 3 and width 10 covers pixels 6 up to, not
    // including, 26; both ends are clamped to the surface.
    const int x0 = std::max(0, pixels(x, scaleX)), y0 = std::max(0, pixels(y, scaleY));
    const int x1 = std::min(cairo_image_surface_get_width(surface), pixels(x + width, scaleX));
    const int y1 = std::min(cairo_image_surface_get_height(surface), pixels(y + height, scaleY));
    for (int py = y0; py < y1; ++py) {
        // ARGB32 pixels are native 32-bit words with alpha in the top byte, so the shifts below
        // pick the same channels on any byte order.
        auto* row = reinterpret_cast<std::uint32_t*>(data + py * stride);
        for (int px = x0; px < x1; ++px) {
            const std::uint32_t pixel = row[px];
            const int alpha = static_cast<int>(pixel >> 24);
            if (alpha == 0)
                continue;
            // The change is scaled by alpha so partly covered pixels get proportionally less:
            // amount 0.018 at alpha 255 moves a channel by at most about 5.
            const int delta = static_cast<int>(std::lround(hashNoise(px, py, seed) * amount * alpha));
            std::uint32_t out = pixel & 0xff000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                // In premultiplied ARGB a colour channel may not exceed alpha, so each channel is
                // held within [0, alpha].
                const int channel = std::clamp(static_cast<int>((pixel >> shift) & 0xff) + delta, 0, alpha);
                out |= static_cast<std::uint32_t>(channel) << shift;
            }
            row[px] = out;
        }
    }
    cairo_surface_mark_dirty(surface);
}

void selectFont(cairo_t* cr, double size, bool bold) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// Each glyph's advance is measured one character at a time, exactly as showSpacedText places them,
// plus one `spacing` per gap between letters: "AB" with spacing 2 adds 2, and an empty string
// measures 0.
double spacedTextWidth(cairo_t* cr, const std::string& text, double spacing) {
    double width = 0;
    for (const char c : text) {
        const char glyph[2] = {c, 0};
        cairo_text_extents_t extents;
        cairo_text_extents(cr, glyph, &extents);
        width += extents.x_advance;
    }
    return width + spacing * (text.empty() ? 0 : text.size() - 1);
}

// Only paths are built, starting half the total spaced width left of cx; the caller picks the
// source and fills, so the same text can be laid down several times in different colours and
// offsets.
void showSpacedText(cairo_t* cr, const std::string& text, double cx, double baselineY, double spacing) {
    double x = cx - spacedTextWidth(cr, text, spacing) / 2;
    for (const char c : text) {
        const char glyph[2] = {c, 0};
        cairo_text_extents_t extents;
        cairo_text_extents(cr, glyph, &extents);
        cairo_move_to(cr, x, baselineY);
        cairo_text_path(cr, glyph);
        x += extents.x_advance + spacing;
    }
}

void drawScrew(cairo_t* cr, double cx, double cy, double radius, double slotAngle) {
    // The countersink: a shadowed hole, lit on its far side.
    cairo_pattern_t* sink = cairo_pattern_create_linear(cx - radius, cy - radius, cx + radius, cy + radius);
    addStop(sink, 0, Color::hex(0x000000), 0.85);
    addStop(sink, 1, Color::hex(0x5a5d55), 0.9);
    // The countersink circle is 1.2 units wider than the head, leaving a dark ring around it once
    // the head is filled on top.
    cairo_arc(cr, cx, cy, radius + 1.2, 0, 2 * kPi);
    fillWith(cr, sink);

    cairo_pattern_t* head = cairo_pattern_create_radial(cx - radius * 0.4, cy - radius * 0.45, radius * 0.1, cx, cy, radius);
    addStop(head, 0, Color::hex(0xf2f2ee));
    addStop(head, 0.55, Color::hex(0xa9aca4));
    addStop(head, 1, Color::hex(0x55584f));
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    fillWith(cr, head);

    // save/restore confines the translation and round line cap to the slot; the stroke happens
    // before restore so the slot's width follows the same state.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Two arms 90° apart, each reaching 0.62 of the radius either side of the centre, are gathered
    // into one path and stroked once.
    for (int arm = 0; arm < 2; ++arm) {
        const double a = slotAngle + arm * kPi / 2;
        const double dx = std::cos(a) * radius * 0.62, dy = std::sin(a) * radius * 0.62;
        cairo_move_to(cr, -dx, -dy);
        cairo_line_to(cr, dx, dy);
    }
    cairo_set_line_width(cr, radius * 0.34);
    setColor(cr, Color::hex(0x23241f), 0.9);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawCornerScrews(cairo_t* cr, double width, double height, double inset, double radius,
                      const double (&slotDegrees)[4]) {
    // Corners are filled in the order of slotDegrees: top left, top right, bottom left, bottom
    // right.
    drawScrew(cr, inset, inset, radius, radians(slotDegrees[0]));
    drawScrew(cr, width - inset, inset, radius, radians(slotDegrees[1]));
    drawScrew(cr, inset, height - inset, radius, radians(slotDegrees[2]));
    drawScrew(cr, width - inset, height - inset, radius, radians(slotDegrees[3]));
}

}  // namespace orvex::bitmaps

