// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <filesystem>

namespace orvex::bitmaps {

// An ARGB image with its cairo context, written out as PNG.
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
