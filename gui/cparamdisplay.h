// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/ccolor.h"
#include "gui/ccontrol.h"
#include "gui/cdrawcontext.h"
#include "gui/cfontdesc.h"

namespace VSTGUI
{

// A control that shows text on a background: a filled (optionally rounded)
// rectangle with a frame, or a bitmap. By itself it shows its value with
// `precision` decimals; labels, menus and pads build on its drawing.
class CParamDisplay : public CControl
{
public:
    CParamDisplay(const CRect& size, CBitmap* background = nullptr, int32_t style = 0);
    CParamDisplay(const CParamDisplay& other);
    ~CParamDisplay() override;

    void setFont(CFontRef font);
    CFontRef getFont() const { return font; }
    void setFontColor(const CColor& color) { fontColor = color; }
    const CColor& getFontColor() const { return fontColor; }
    void setBackColor(const CColor& color) { backColor = color; }
    const CColor& getBackColor() const { return backColor; }
    void setFrameColor(const CColor& color) { frameColor = color; }
    const CColor& getFrameColor() const { return frameColor; }
    void setShadowColor(const CColor& color) { shadowColor = color; }
    const CColor& getShadowColor() const { return shadowColor; }
    void setHoriAlign(CHoriTxtAlign align) { horiTxtAlign = align; }
    CHoriTxtAlign getHoriAlign() const { return horiTxtAlign; }
    void setStyle(int32_t newStyle) { style = newStyle; }
    int32_t getStyle() const { return style; }
    void setPrecision(uint8_t digits) { valuePrecision = digits; }
    uint8_t getPrecision() const { return valuePrecision; }
    void setRoundRectRadius(CCoord radius) { roundRectRadius = radius; }
    CCoord getRoundRectRadius() const { return roundRectRadius; }
    void setFrameWidth(CCoord width) { frameWidth = width; }
    CCoord getFrameWidth() const { return frameWidth; }

    void draw(CDrawContext* context) override;

protected:
    // Background bitmap, or (unless transparent) back colour and frame, then
    // the 3D edges the style asks for.
    void drawBack(CDrawContext* context);
    // `text` in the font and font colour, with its shadow if the style asks.
    void drawPlatformText(CDrawContext* context, UTF8StringPtr text);

private:
    CFontRef font = kNormalFont;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CColor shadowColor = kRedCColor;
    CHoriTxtAlign horiTxtAlign = kCenterText;
    int32_t style;
    uint8_t valuePrecision = 2;
    CCoord roundRectRadius = 6;
    CCoord frameWidth = 1;
};

} // namespace VSTGUI
