// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <filesystem>

namespace orvex::bitmaps {

// While one lives, every new canvas has `factor` pixels per unit: painters
// draw in units as ever and each bitmap comes out at that resolution (the
// editor's copies for zoomed screens). Pixel-level effects ask the surface
// for its device scale.
class PixelScale {
public:
    explicit PixelScale(int factor);
    ~PixelScale();
    PixelScale(const PixelScale&) = delete;
    PixelScale& operator=(const PixelScale&) = delete;

    static int current();

private:
    int previous_;
};

// An ARGB image with its cairo context, written out as PNG. Its size is in
// units; it holds PixelScale::current() pixels per unit.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* context() const { return context_; }
    cairo_surface_t* surface() const { return surface_; }

    // Throws std::runtime_error when the file cannot be written.
    void writePng(const std::filesystem::path& file) const;

private:
    cairo_surface_t* surface_;
    cairo_t* context_;
};

}  // namespace orvex::bitmaps
