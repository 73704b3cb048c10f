// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/cbitmap.h"

#include "gui/cdrawcontext.h"
#include "gui/resourcepath.h"

#include <cairo.h>

namespace VSTGUI
{

CBitmap::CBitmap(UTF8StringPtr name) : resourceName(name ? name : "")
{
    if (resourceName.empty())
        return;
    cairo_surface_t* png = cairo_image_surface_create_from_png(resourceFilePath(resourceName).c_str());
    if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS)
        surface = png;
    else
        cairo_surface_destroy(png);
}

CBitmap::~CBitmap()
{
    if (surface)
        cairo_surface_destroy(surface);
}

CCoord CBitmap::getWidth() const
{
    return surface ? cairo_image_surface_get_width(surface) : 0;
}

CCoord CBitmap::getHeight() const
{
    return surface ? cairo_image_surface_get_height(surface) : 0;
}

void CBitmap::draw(CDrawContext* context, const CRect& destination, const CPoint& offset, float alpha)
{
    if (!surface || destination.isEmpty())
        return;
    cairo_t* cr = context->getCairo();
    cairo_save(cr);
    cairo_rectangle(cr, destination.left, destination.top, destination.getWidth(),
                    destination.getHeight());
    cairo_clip(cr);
    cairo_set_source_surface(cr, surface, destination.left - offset.x, destination.top - offset.y);
    cairo_paint_with_alpha(cr, alpha * context->getGlobalAlpha());
    cairo_restore(cr);
}

CNinePartTiledBitmap::CNinePartTiledBitmap(UTF8StringPtr name,
                                           const CNinePartTiledDescription& offsets)
    : CBitmap(name), offsets(offsets)
{
}

void CNinePartTiledBitmap::draw(CDrawContext* context, const CRect& destination, const CPoint&,
                                float alpha)
{
    if (!isLoaded() || destination.isEmpty())
        return;
    const CCoord width = getWidth();
    const CCoord height = getHeight();
    // Source and destination columns and rows: fixed margin, repeated middle,
    // fixed margin.
    const CCoord sourceX[4] = {0, offsets.left, width - offsets.right, width};
    const CCoord sourceY[4] = {0, offsets.top, height - offsets.bottom, height};
    const CCoord destX[4] = {destination.left, destination.left + offsets.left,
                             destination.right - offsets.right, destination.right};
    const CCoord destY[4] = {destination.top, destination.top + offsets.top,
                             destination.bottom - offsets.bottom, destination.bottom};

    cairo_t* cr = context->getCairo();
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            const CCoord partWidth = sourceX[column + 1] - sourceX[column];
            const CCoord partHeight = sourceY[row + 1] - sourceY[row];
            const CRect target(destX[column], destY[row], destX[column + 1], destY[row + 1]);
            if (partWidth <= 0 || partHeight <= 0 || target.isEmpty())
                continue;
            cairo_surface_t* part = cairo_surface_create_for_rectangle(
                getSurface(), sourceX[column], sourceY[row], partWidth, partHeight);
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
            cairo_matrix_t matrix;
            cairo_matrix_init_translate(&matrix, -target.left, -target.top);
            cairo_pattern_set_matrix(pattern, &matrix);
            cairo_save(cr);
            cairo_rectangle(cr, target.left, target.top, target.getWidth(), target.getHeight());
            cairo_clip(cr);
            cairo_set_source(cr, pattern);
            cairo_paint_with_alpha(cr, alpha * context->getGlobalAlpha());
            cairo_restore(cr);
            cairo_pattern_destroy(pattern);
            cairo_surface_destroy(part);
        }
    }
}

} // namespace VSTGUI
