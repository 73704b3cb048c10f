// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cbaseobject.h"
#include "gui/crect.h"

#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI
{

class CDrawContext;

// A PNG image loaded from the resource folder. A bitmap whose file is missing
// or unreadable stays empty (isLoaded() false) and draws nothing.
//
// Besides the image itself it may hold finer copies of it ("knob#2x.png" with
// twice the pixels each way). Its size is always that of the plain image;
// when drawn onto a zoomed context it takes the nearest copy at least as fine
// as the zoom (the finest when none is) and scales it down with good
// filtering.
class CBitmap : public CBaseObject
{
public:
    explicit CBitmap(UTF8StringPtr resourceName);
    ~CBitmap() override;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    bool isLoaded() const { return surface != nullptr; }
    // Adds the image in `resourceName` as the copy for `scaleFactor` (above
    // 1). False, and nothing added, when the file cannot be read or its size
    // is not this bitmap's times the factor (to the pixel).
    bool addBitmap(UTF8StringPtr resourceName, double scaleFactor);
    // The scale factors held, the plain image's 1 first, finest last.
    std::vector<double> getScaleFactors() const;
    const UTF8String& getResourceName() const { return resourceName; }
    CCoord getWidth() const;
    CCoord getHeight() const;

    // Draws the part of the image that starts at `offset` into `destination`,
    // unscaled and cut at the destination's edges.
    virtual void draw(CDrawContext* context, const CRect& destination,
                      const CPoint& offset = CPoint(0, 0), float alpha = 1.f);

protected:
    // One copy of the image and how many of its pixels make one unit.
    struct Variant
    {
        cairo_surface_t* surface;
        double scaleFactor;
    };
    // The copy to draw with on a context of `contextScale` pixels per unit:
    // one of the copies when it matches the scale, else the nearest finer
    // copy scaled to it once and kept, so that each draw is a plain copy of
    // pixels (filtering a large strip on every draw would take longer than
    // the editor's tick).
    Variant drawableFor(double contextScale) const;
    // The nearest copy at least as fine as `contextScale`, else the finest.
    const Variant& bestVariantFor(double contextScale) const;

private:
    UTF8String resourceName;
    // The plain image; also the first of `variants`.
    cairo_surface_t* surface = nullptr;
    std::vector<Variant> variants;
    // The last copy made for a scale no copy matches.
    mutable Variant scaledCopy{nullptr, 0};
};

// Margins of the fixed corners of a nine-part tiled bitmap.
struct CNinePartTiledDescription
{
    CCoord left = 0;
    CCoord top = 0;
    CCoord right = 0;
    CCoord bottom = 0;
};

// A bitmap that fills any rectangle: its four corners are drawn as they are,
// its edges and centre are repeated to cover the rest.
class CNinePartTiledBitmap : public CBitmap
{
public:
    CNinePartTiledBitmap(UTF8StringPtr resourceName, const CNinePartTiledDescription& offsets);

    const CNinePartTiledDescription& getPartOffsets() const { return offsets; }
    void draw(CDrawContext* context, const CRect& destination, const CPoint& offset = CPoint(0, 0),
              float alpha = 1.f) override;

private:
    CNinePartTiledDescription offsets;
};

} // namespace VSTGUI
