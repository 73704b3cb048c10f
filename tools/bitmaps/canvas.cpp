// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas.h"

#include <stdexcept>
#include <string>

namespace orvex::bitmaps {
namespace {
int pixelScale = 1;
}  // namespace

PixelScale::PixelScale(int factor) : previous_(pixelScale) { pixelScale = factor; }

PixelScale::~PixelScale() { pixelScale = previous_; }

int PixelScale::current() { return pixelScale; }

Canvas::Canvas(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * pixelScale, height * pixelScale)),
      context_(nullptr) {
    // The device scale goes on the surface before the context exists, so
    // that everything drawn through it is in units.
    cairo_surface_set_device_scale(surface_, pixelScale, pixelScale);
    context_ = cairo_create(surface_);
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
