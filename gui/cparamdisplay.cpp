// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/cparamdisplay.h"

#include "gui/cbitmap.h"

#include <cstdio>

namespace VSTGUI
{

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, int32_t style)
    : CControl(size, nullptr, -1, background), style(style)
{
    // The display holds one reference on its font, and the destructor releases it. The copy
    // constructor and setFont keep that count balanced.
    font->remember();
}

CParamDisplay::CParamDisplay(const CParamDisplay& other)
    : CControl(other), font(other.font), fontColor(other.fontColor), backColor(other.backColor),
      frameColor(other.frameColor), shadowColor(other.shadowColor),
      horiTxtAlign(other.horiTxtAlign), style(other.style), valuePrecision(other.valuePrecision),
      roundRectRadius(other.roundRectRadius), frameWidth(other.frameWidth)
{
    font->remember();
}

CParamDisplay::~CParamDisplay()
{
    font->forget();
}

void CParamDisplay::setFont(CFontRef newFont)
{
    if (!newFont)
        return;
    // Remembering the new font before forgetting the old one keeps a font alive when it is set
    // again on the same display.
    newFont->remember();
    font->forget();
    font = newFont;
}

void CParamDisplay::draw(CDrawContext* context)
{
    drawBack(context);
    char text[64];
    // The precision is the count of decimals: with 2, a value of 0.5 prints as "0.50". snprintf
    // cuts longer output to fit the 64-byte buffer.
    std::snprintf(text, sizeof text, "%.*f", valuePrecision, value);
    drawPlatformText(context, text);
    setDirty(false);
}

void CParamDisplay::drawBack(CDrawContext* context)
{
    if (style & kNoDrawStyle)
        return;
    if (CBitmap* bitmap = getDrawBackground())
    {
        bitmap->draw(context, size);
    }
    else if (!getTransparency())
    {
        context->setDrawMode(kAntiAliasing);
        context->setFillColor(backColor);
        // A frame is stroked only when no 3D or kNoFrame bit is set and frameWidth is positive;
        // the 3D styles draw their own edges below.
        const bool framed = !(style & (k3DIn | k3DOut | kNoFrame)) && frameWidth > 0;
        context->setFrameColor(frameColor);
        context->setLineWidth(frameWidth);
        const CDrawStyle drawStyle = framed ? kDrawFilledAndStroked : kDrawFilled;
        if (style & kRoundRectStyle)
            context->drawRoundRect(size, roundRectRadius, drawStyle);
        else
            context->drawRect(size, drawStyle);
    }
    // The 3D edges are drawn even over a bitmap background or on a transparent display.
    if (style & (k3DIn | k3DOut))
    {
        // A raised (3D out) or sunken (3D in) edge: light on two sides, dark
        // on the other two.
        const CColor light = (style & k3DIn) ? kBlackCColor : kWhiteCColor;
        const CColor dark = (style & k3DIn) ? kWhiteCColor : kBlackCColor;
        context->setDrawMode(kAliasing);
        context->setLineWidth(1);
        // Right and bottom are exclusive, so the edges sit one unit inside them. Sunken (k3DIn)
        // draws black on the top and left and white on the right and bottom; raised swaps the two
        // colours.
        const CCoord right = size.right - 1;
        const CCoord bottom = size.bottom - 1;
        context->setFrameColor(light);
        context->drawLine(CPoint(size.left, bottom), CPoint(size.left, size.top));
        context->drawLine(CPoint(size.left, size.top), CPoint(right, size.top));
        context->setFrameColor(dark);
        context->drawLine(CPoint(right, size.top), CPoint(right, bottom));
        context->drawLine(CPoint(right, bottom), CPoint(size.left, bottom));
    }
}

void CParamDisplay::drawPlatformText(CDrawContext* context, UTF8StringPtr text)
{
    // Nothing is drawn for null or empty text, or when the style turns off text or all drawing.
    if ((style & (kNoTextStyle | kNoDrawStyle)) || !text || !*text)
        return;
    context->setFont(font);
    if (style & kShadowText)
    {
        // The shadow is the same string moved one unit right and down. It is drawn first, so the
        // main text lies on top of it.
        CRect shadow(size);
        shadow.offset(1, 1);
        context->setFontColor(shadowColor);
        context->drawString(text, shadow, horiTxtAlign);
    }
    context->setFontColor(fontColor);
    context->drawString(text, size, horiTxtAlign);
}

} // namespace VSTGUI
