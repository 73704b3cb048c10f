// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cbaseobject.h"
#include "gui/ccolor.h"
#include "gui/cfontdesc.h"
#include "gui/crect.h"

#include <vector>

typedef struct _cairo cairo_t;

namespace VSTGUI
{

enum CDrawStyle
{
    kDrawStroked = 0,
    kDrawFilled,
    kDrawFilledAndStroked,
};

enum CDrawModeFlags : int32_t
{
    kAliasing = 0,
    kAntiAliasing = 1,
};

enum CHoriTxtAlign
{
    kLeftText = 0,
    kCenterText,
    kRightText,
};

// Draws shapes, text and bitmaps with cairo. Views draw in the coordinates of
// their parent container; containers translate the context for their children.
class CDrawContext
{
public:
    // Takes over the caller's reference to `cairo`.
    explicit CDrawContext(cairo_t* cairo);
    virtual ~CDrawContext();
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    cairo_t* getCairo() const { return cairo; }

    void setLineWidth(CCoord width) { state.lineWidth = width; }
    CCoord getLineWidth() const { return state.lineWidth; }
    void setDrawMode(int32_t mode) { state.drawMode = mode; }
    int32_t getDrawMode() const { return state.drawMode; }
    void setFillColor(const CColor& color) { state.fillColor = color; }
    const CColor& getFillColor() const { return state.fillColor; }
    void setFrameColor(const CColor& color) { state.frameColor = color; }
    const CColor& getFrameColor() const { return state.frameColor; }
    void setFontColor(const CColor& color) { state.fontColor = color; }
    const CColor& getFontColor() const { return state.fontColor; }
    void setFont(const CFontDesc* font) { state.font = font ? font : kNormalFont; }
    const CFontDesc* getFont() const { return state.font; }
    void setGlobalAlpha(float alpha) { state.globalAlpha = alpha; }
    float getGlobalAlpha() const { return state.globalAlpha; }

    // Saves and restores the settings above together with cairo's transform
    // and clip.
    void saveGlobalState();
    void restoreGlobalState();
    // Narrows drawing to `rect` (intersected with the current clip).
    void clipRect(const CRect& rect);
    // Moves the origin to `offset` in the current coordinates.
    void translate(const CPoint& offset);
    // Scales what follows by `factor`: a frame zoomed to 2 draws its views in
    // their own coordinates onto twice as many pixels.
    void scale(double factor);
    // Device pixels per unit of the current coordinates, so that bitmaps can
    // pick the variant that matches and text can sit on whole pixels.
    double getScaleFactor() const;

    void drawLine(const CPoint& start, const CPoint& end);
    void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked);
    void drawRoundRect(const CRect& rect, CCoord radius, CDrawStyle style = kDrawStroked);
    void drawEllipse(const CRect& rect, CDrawStyle style = kDrawStroked);
    // A closed polygon through `points`.
    void drawPolygon(const std::vector<CPoint>& points, CDrawStyle style = kDrawStroked);

    // One line of UTF-8 text in the current font and font colour, vertically
    // centred in `rect`, aligned horizontally as asked and cut at its edges.
    void drawString(UTF8StringPtr text, const CRect& rect, CHoriTxtAlign align = kCenterText);
    CCoord getStringWidth(UTF8StringPtr text);
    // Ascent plus descent of the current font.
    CCoord getFontHeight();

private:
    struct State
    {
        CCoord lineWidth = 1;
        int32_t drawMode = kAliasing;
        CColor fillColor = kWhiteCColor;
        CColor frameColor = kBlackCColor;
        CColor fontColor = kWhiteCColor;
        const CFontDesc* font = kNormalFont;
        float globalAlpha = 1.f;
    };

    void setSourceColor(const CColor& color);
    void fillAndStroke(CDrawStyle style);
    void applyFont();
    // The point in the current coordinates nearest to `point` that falls on
    // a whole device pixel.
    CPoint snapToDevicePixel(const CPoint& point) const;

    cairo_t* cairo;
    State state;
    std::vector<State> savedStates;
};

} // namespace VSTGUI
