// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas.h"

#include <stdexcept>
#include <string>

namespace orvex::bitmaps {

Canvas::Canvas(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      context_(cairo_create(surface_)) {
    if (cairo_status(context_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a " + std::to_string(width) + " x " + std::to_string(height) + " image");
}

Canvas::~Canvas() {
    cairo_destroy(context_);
    cairo_surface_destroy(surface_);
}

void Canvas::writePng(const std::filesystem::path& file) const {
    cairo_surface_flush(surface_);
    const auto status = cairo_surface_write_to_png(surface_, file.c_str());
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(file.string() + ": " + cairo_status_to_string(status));
}

}  // namespace orvex::bitmaps
