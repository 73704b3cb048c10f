// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/coffscreencontext.h"

#include <cairo.h>

#include <algorithm>

namespace VSTGUI
{

COffscreenContext::COffscreenContext(int32_t width, int32_t height)
    : COffscreenContext(
          cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1)))
{
}

COffscreenContext::COffscreenContext(cairo_surface_t* surface)
    : CDrawContext(cairo_create(surface)), surface(surface)
{
}

COffscreenContext::~COffscreenContext()
{
    // Drops this object's reference; the context made by cairo_create holds its own.
    cairo_surface_destroy(surface);
}

int32_t COffscreenContext::getWidth() const
{
    return cairo_image_surface_get_width(surface);
}

int32_t COffscreenContext::getHeight() const
{
    return cairo_image_surface_get_height(surface);
}

CColor COffscreenContext::getPixel(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= getWidth() || y >= getHeight())
        return CColor(0, 0, 0, 0);
    // The flush is required before the pixel data can be read directly.
    cairo_surface_flush(surface);
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    // ARGB32 pixels are native-endian words with alpha in the top byte and colours premultiplied
    // by it.
    const uint32_t alpha = pixel >> 24;
    if (alpha == 0)
        return CColor(0, 0, 0, 0);
    auto unpremultiply = [alpha](uint32_t channel) {
        // Divides by alpha with rounding, and clamps at 255: a channel of 64 at alpha 128 gives
        // (16320 + 64) / 128 = 128.
        return static_cast<uint8_t>(std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
    };
    return CColor(unpremultiply((pixel >> 16) & 0xff), unpremultiply((pixel >> 8) & 0xff),
                  unpremultiply(pixel & 0xff), static_cast<uint8_t>(alpha));
}

bool COffscreenContext::writePNG(const std::string& path) const
{
    cairo_surface_flush(surface);
    // Any cairo error, such as a path that cannot be written, gives false.
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace VSTGUI
