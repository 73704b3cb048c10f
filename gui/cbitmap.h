// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cbaseobject.h"
#include "gui/crect.h"

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI
{

class CDrawContext;

// A PNG image loaded from the resource folder. A bitmap whose file is missing
// or unreadable stays empty (isLoaded() false) and draws nothing.
class CBitmap : public CBaseObject
{
public:
    explicit CBitmap(UTF8StringPtr resourceName);
    ~CBitmap() override;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    bool isLoaded() const { return surface != nullptr; }
    const UTF8String& getResourceName() const { return resourceName; }
    CCoord getWidth() const;
    CCoord getHeight() const;

    // Draws the part of the image that starts at `offset` into `destination`,
    // unscaled and cut at the destination's edges.
    virtual void draw(CDrawContext* context, const CRect& destination,
                      const CPoint& offset = CPoint(0, 0), float alpha = 1.f);

protected:
    cairo_surface_t* getSurface() const { return surface; }

private:
    UTF8String resourceName;
    cairo_surface_t* surface = nullptr;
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
