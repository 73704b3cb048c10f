// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/cbitmap.h"

#include "gui/cdrawcontext.h"
#include "gui/resourcepath.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace VSTGUI
{
namespace
{
// Loads a PNG by resource name through resourceFilePath. On failure cairo hands back an error
// surface rather than null, so the status check is what tells success, and the error surface is
// destroyed so that callers only ever get a usable surface or nullptr.
cairo_surface_t* loadPng(const UTF8String& name)
{
    cairo_surface_t* png = cairo_image_surface_create_from_png(resourceFilePath(name).c_str());
    if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS)
        return png;
    cairo_surface_destroy(png);
    return nullptr;
}

// Draws `variant` so that `unitRect` of the current coordinates shows the
// image part starting at `unitOrigin` (in units), scaled down by the
// variant's factor. Downscaled copies need a real filter: the nearest pixel
// would flicker as knobs turn.
void paintVariant(cairo_t* cr, cairo_surface_t* image, double scaleFactor, const CRect& unitRect,
                  const CPoint& unitOrigin, double alpha)
{
    cairo_save(cr);
    cairo_rectangle(cr, unitRect.left, unitRect.top, unitRect.getWidth(), unitRect.getHeight());
    cairo_clip(cr);
    // Translating before scaling keeps the offset and rectangle in units, while the scale maps the
    // copy's pixels onto units: a copy of factor 2 puts 200 of its pixels into 100 units.
    cairo_translate(cr, unitRect.left - unitOrigin.x, unitRect.top - unitOrigin.y);
    cairo_scale(cr, 1 / scaleFactor, 1 / scaleFactor);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}
} // namespace

// A null name is stored as empty and loads nothing. On success the plain image also becomes the
// first variant with factor 1, which is where the ascending order of variants starts.
CBitmap::CBitmap(UTF8StringPtr name) : resourceName(name ? name : "")
{
    if (resourceName.empty())
        return;
    surface = loadPng(resourceName);
    if (surface)
        variants.push_back({surface, 1.0});
}

CBitmap::~CBitmap()
{
    // The plain surface is destroyed here too, as the first variant; the cached scaled copy is
    // owned apart from the variants and freed on its own.
    for (const Variant& variant : variants)
        cairo_surface_destroy(variant.surface);
    if (scaledCopy.surface)
        cairo_surface_destroy(scaledCopy.surface);
}

bool CBitmap::addBitmap(UTF8StringPtr name, double scaleFactor)
{
    // The factor must be finite and above 1, since the plain image already holds 1; the negated
    // comparison also turns NaN away.
    if (!surface || !name || !(scaleFactor > 1.0) || !std::isfinite(scaleFactor))
        return false;
    cairo_surface_t* image = loadPng(name);
    if (!image)
        return false;
    // A copy may differ by less than one pixel from the exact product: a 101-pixel-wide image at
    // factor 1.5 accepts a copy 151 or 152 pixels wide, but not 150.
    const auto matches = [scaleFactor](int plain, int scaled)
    { return std::abs(plain * scaleFactor - scaled) < 1.0; };
    if (!matches(cairo_image_surface_get_width(surface), cairo_image_surface_get_width(image)) ||
        !matches(cairo_image_surface_get_height(surface), cairo_image_surface_get_height(image)))
    {
        cairo_surface_destroy(image);
        return false;
    }
    // The first variant at least as fine is the insertion point, which keeps variants sorted by
    // factor; an equal factor replaces the old surface instead of adding a duplicate.
    const auto at =
        std::find_if(variants.begin(), variants.end(),
                     [scaleFactor](const Variant& v) { return v.scaleFactor >= scaleFactor; });
    if (at != variants.end() && at->scaleFactor == scaleFactor)
    {
        cairo_surface_destroy(at->surface);
        at->surface = image;
    }
    else
        variants.insert(at, {image, scaleFactor});
    return true;
}

std::vector<double> CBitmap::getScaleFactors() const
{
    std::vector<double> factors;
    for (const Variant& variant : variants)
        factors.push_back(variant.scaleFactor);
    return factors;
}

CBitmap::Variant CBitmap::drawableFor(double contextScale) const
{
    const Variant& best = bestVariantFor(contextScale);
    if (std::abs(best.scaleFactor - contextScale) < 1e-6)
        return best;
    // The cache holds one scale only; asking for a different unmatched scale discards the old copy
    // and builds a new one.
    if (scaledCopy.surface && scaledCopy.scaleFactor == contextScale)
        return scaledCopy;
    if (scaledCopy.surface)
        cairo_surface_destroy(scaledCopy.surface);
    // With copies at 1 and 2 and a context scale of 1.5, the 2x copy is chosen, the ratio is 0.75,
    // and a 200-pixel-wide strip becomes a 150-pixel copy cached under factor 1.5.
    const double ratio = contextScale / best.scaleFactor;
    cairo_surface_t* copy = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32,
        static_cast<int>(std::ceil(cairo_image_surface_get_width(best.surface) * ratio)),
        static_cast<int>(std::ceil(cairo_image_surface_get_height(best.surface) * ratio)));
    cairo_t* cr = cairo_create(copy);
    cairo_scale(cr, ratio, ratio);
    cairo_set_source_surface(cr, best.surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    scaledCopy = {copy, contextScale};
    return scaledCopy;
}

const CBitmap::Variant& CBitmap::bestVariantFor(double contextScale) const
{
    // A hair of tolerance: a zoom of 2 computed through a transform may come
    // back as 2.0000000001 and must still take the 2x copy.
    for (const Variant& variant : variants)
        if (variant.scaleFactor >= contextScale - 1e-6)
            return variant;
    // When the zoom is above every factor, the last variant is the finest because the list is
    // sorted, and drawableFor scales it up.
    return variants.back();
}

CCoord CBitmap::getWidth() const
{
    // Sizes are the plain image's, in units, whatever copies are held; an unloaded bitmap reports
    // 0.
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
    // The scale factor is read from the context's current transform, so zoom applied by a parent
    // picks the copy; alpha is also multiplied by the context's global alpha.
    const Variant variant = drawableFor(context->getScaleFactor());
    paintVariant(context->getCairo(), variant.surface, variant.scaleFactor, destination, offset,
                 alpha * context->getGlobalAlpha());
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
    // Each part is repeated from a copy as it is: a part cut from a copy
    // scaled as a whole would carry its neighbours' colours into its edges.
    const Variant& variant = bestVariantFor(context->getScaleFactor());
    const double pixels = variant.scaleFactor;
    // Source and destination columns and rows: fixed margin, repeated middle,
    // fixed margin. Sources are in units; the copy has `pixels` per unit.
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
            // A part of zero width or height, such as a margin of 0, or a target squeezed to
            // nothing, is skipped.
            if (partWidth <= 0 || partHeight <= 0 || target.isEmpty())
                continue;
            // The part is cut in the copy's own pixels, each edge rounded: on a 2x copy a left
            // margin of 10 units ends at pixel 20.
            cairo_surface_t* part = cairo_surface_create_for_rectangle(
                variant.surface, std::round(sourceX[column] * pixels),
                std::round(sourceY[row] * pixels), std::round(partWidth * pixels),
                std::round(partHeight * pixels));
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
            cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
            cairo_matrix_t matrix;
            // The pattern matrix maps user space to the part: a point is first moved by the
            // target's corner, then scaled by `pixels`, so the tile starts at the target's corner
            // and repeats every unit-size of the part.
            cairo_matrix_init_scale(&matrix, pixels, pixels);
            cairo_matrix_translate(&matrix, -target.left, -target.top);
            cairo_pattern_set_matrix(pattern, &matrix);
            cairo_save(cr);
            cairo_rectangle(cr, target.left, target.top, target.getWidth(), target.getHeight());
            cairo_clip(cr);
            cairo_set_source(cr, pattern);
            cairo_paint_with_alpha(cr, alpha * context->getGlobalAlpha());
            cairo_restore(cr);
            // The pattern and the sub-surface are freed after each part, and the save and restore
            // keep each part's clip from reaching the next.
            cairo_pattern_destroy(pattern);
            cairo_surface_destroy(part);
        }
    }
}

} // namespace VSTGUI
