// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cdrawcontext.h"

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI
{

// A draw context over an image in memory, transparent at the start. It serves
// the on-screen frame as its back buffer, and tests and documentation as an
// off-screen rendering that can be read pixel by pixel or saved as PNG.
class COffscreenContext : public CDrawContext
{
public:
    COffscreenContext(int32_t width, int32_t height);
    ~COffscreenContext() override;

    int32_t getWidth() const;
    int32_t getHeight() const;
    // The colour at a pixel, not premultiplied; transparent black outside.
    CColor getPixel(int32_t x, int32_t y) const;
    bool writePNG(const std::string& path) const;
    cairo_surface_t* getSurface() const { return surface; }

private:
    explicit COffscreenContext(cairo_surface_t* surface);

    cairo_surface_t* surface;
};

} // namespace VSTGUI
