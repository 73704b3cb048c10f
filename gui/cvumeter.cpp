// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/cvumeter.h"

#include "gui/cbitmap.h"

#include <algorithm>

namespace VSTGUI
{

CVuMeter::CVuMeter(const CRect& size, CBitmap* onBitmap, CBitmap* offBitmap, int32_t nbLed,
                   int32_t style)
    : CControl(size, nullptr, -1, onBitmap), nbLed(nbLed), style(style), rectOn(size), rectOff(size)
{
    // The off bitmap gets its own reference through setOffBitmap; the on bitmap goes to CControl
    // as the background.
    setOffBitmap(offBitmap);
    oldValue = 0.f;
}

CVuMeter::~CVuMeter()
{
    // Passing null releases the reference held on the off bitmap.
    setOffBitmap(nullptr);
}

void CVuMeter::setOffBitmap(CBitmap* bitmap)
{
    // Taking the new reference before dropping the old one keeps a bitmap alive when it is set
    // again as itself.
    if (bitmap)
        bitmap->remember();
    if (offBitmap)
        offBitmap->forget();
    offBitmap = bitmap;
}

void CVuMeter::setViewSize(const CRect& rect, bool invalidate)
{
    CControl::setViewSize(rect, invalidate);
    rectOn = rect;
    rectOff = rect;
}

void CVuMeter::setDirty(bool state)
{
    CView::setDirty(state);
}

void CVuMeter::draw(CDrawContext* context)
{
    CBitmap* onBitmap = getOnBitmap();
    if (!onBitmap)
        return;
    bounceValue();
    // With 0.8 shown last time, a value of 0.2 and a step of 0.1, this shows 0.7 and stores it for
    // the next draw.
    const float shown = std::max(value, oldValue - decreaseValue);
    oldValue = shown;

    CRect on(rectOn);
    CRect off(rectOff);
    CPoint onOffset;
    CPoint offOffset;
    auto ledStep = [this](float level, CCoord extent) {
        // Rounds the level to whole LEDs, then scales that to pixels, truncated: 10 LEDs, level
        // 0.46 and width 200 give 5 LEDs, so 100 pixels.
        const int32_t leds = static_cast<int32_t>(static_cast<float>(nbLed) * level + 0.5f);
        return static_cast<CCoord>(static_cast<int32_t>(
            static_cast<float>(leds) / static_cast<float>(nbLed) * extent));
    };
    if (nbLed > 0 && (style & kHorizontal))
    {
        // Horizontal: the lit part runs from the left, and the off bitmap starts at the same
        // offset so its pixels line up with the view.
        const CCoord lit = ledStep(shown - vmin, onBitmap->getWidth());
        offOffset.x = lit;
        off.left += lit;
        on.right = on.left + lit;
    }
    else if (nbLed > 0)
    {
        // Vertical: the unlit part, measured down from vmax, sits on top, and the on bitmap is
        // drawn from that offset.
        const CCoord unlit = ledStep(vmax - shown, onBitmap->getHeight());
        onOffset.y = unlit;
        off.bottom = off.top + unlit;
        on.top += unlit;
    }
    if (offBitmap)
        offBitmap->draw(context, off, offOffset);
    onBitmap->draw(context, on, onOffset);
    CView::setDirty(false);
}

} // namespace VSTGUI
