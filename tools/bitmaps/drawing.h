// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace orvex::bitmaps {

struct Color {
    double r, g, b;
    static Color hex(std::uint32_t rgb);
    Color scaled(double factor) const;       // darker below 1, lighter above
};

constexpr double kPi = 3.14159265358979323846;
inline double radians(double degrees) { return degrees * kPi / 180.0; }

// Every picture is lit from the upper left; surfaces facing that way are
// lighter, so knobs, switches and the panel agree with each other.
constexpr double kLightAngle = 225.0 * kPi / 180.0;

void setColor(cairo_t* cr, const Color& color, double alpha = 1.0);
// Fills the current path with `pattern` and releases the pattern.
void fillWith(cairo_t* cr, cairo_pattern_t* pattern);
void addStop(cairo_pattern_t* pattern, double offset, const Color& color, double alpha = 1.0);
void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius);
void regularPolygon(cairo_t* cr, double cx, double cy, double radius, int corners, double rotation);

// Deterministic noise: the same picture on every build.
double hashNoise(int x, int y, std::uint32_t seed);         // white, in [-1, 1]
double valueNoise(double x, double y, std::uint32_t seed);  // smooth, in [-1, 1]

// Adds fine grain to the pixels of a region (premultiplied, so it follows
// each pixel's coverage and never lightens transparent ones).
void addGrain(cairo_surface_t* surface, int x, int y, int width, int height, double amount, std::uint32_t seed);

// DejaVu Sans with hinting off, so text looks the same at every size.
void selectFont(cairo_t* cr, double size, bool bold);

// Text centred on (cx, baselineY) with extra space between letters.
void showSpacedText(cairo_t* cr, const std::string& text, double cx, double baselineY, double spacing);
double spacedTextWidth(cairo_t* cr, const std::string& text, double spacing);

// A small countersunk cross-head screw.
void drawScrew(cairo_t* cr, double cx, double cy, double radius, double slotAngle);
// One screw in each corner of a width x height plate, `inset` in from both
// edges; slots turned by `slotDegrees` (top left, top right, bottom left,
// bottom right), as screws never line up when driven by hand.
void drawCornerScrews(cairo_t* cr, double width, double height, double inset, double radius,
                      const double (&slotDegrees)[4]);

}  // namespace orvex::bitmaps
