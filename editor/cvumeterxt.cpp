// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/cvumeterxt.h"

#include "gui/cbitmap.h"

#include <algorithm>
#include <cmath>

namespace Steinberg::Vst::Duzi2ZAZ3
{

using namespace VSTGUI;

CVuMeterXT::CVuMeterXT(const CRect& size, CBitmap* onBitmap, CBitmap* offBitmap, int32_t nbLed,
                       bool inverted, bool analog, int32_t style)
    : CVuMeter(size, onBitmap, offBitmap, nbLed, style), inverted(inverted), analog(analog)
{
}

void CVuMeterXT::setupBallistics(float updateRate, float attackMs, float releaseMs,
                                 bool analogTimeConstant, int32_t detectorMode, bool logScale)
{
    ballistics.setupBallistics(updateRate, attackMs, releaseMs, analogTimeConstant, detectorMode,
                               logScale);
}

float CVuMeterXT::advanceLevel()
{
    bounceValue();
    // The level falls by at most decreaseValue per draw: with an old value of 0.8, a decrease of
    // 0.1 and a new value of 0.3, the held level is 0.7.
    const float held = std::max(value, oldValue - decreaseValue);
    oldValue = held;
    // A two-LED meter is an on/off lamp: no inertia, lit from half way.
    if (!analog && nbLed == 2)
        return value < 0.5f ? 0.0f : 1.0f;
    return ballistics.step(held);
}

void CVuMeterXT::draw(CDrawContext* context)
{
    CBitmap* onBitmap = getOnBitmap();
    // Without an on bitmap nothing is drawn, the ballistics do not advance, and the view stays
    // dirty.
    if (!onBitmap)
        return;
    const float level = advanceLevel();
    if (analog)
        drawAnalog(context, level);
    else
        drawLeds(context, onBitmap, level);
    // The view is marked clean after a draw, so it is drawn again only once something marks it
    // dirty.
    setDirty(false);
}

void CVuMeterXT::drawAnalog(CDrawContext* context, float level)
{
    CBitmap* bitmap = getDrawBackground();
    if (!bitmap)
        return;
    CPoint offset;
    const auto height = static_cast<int64_t>(frameHeight);
    // A negative value, a non-positive frame height or fewer than one frame leaves the offset at
    // zero, which shows the first frame.
    if (value >= 0.0f && height > 0 && frameCount >= 1.0)
    {
        const double lastFrame = frameCount - 1.0;
        // With the defaults, an inverted meter at level 0 gives 52 / 80 = 0.65; 0.65 * 79 * 65
        // floors to 3337, which snaps down to 3315, the top of frame 51.
        const double position =
            inverted ? restFrame / frameCount * (1.0 - level) : static_cast<double>(level);
        auto y = static_cast<int64_t>(
            std::floor(std::clamp(position, 0.0, 1.0) * lastFrame * frameHeight));
        // This snaps down to the top of a whole frame, so a frame is never drawn split.
        y -= y % height;
        offset.y = static_cast<CCoord>(y);
    }
    bitmap->draw(context, size, offset, 1.0f);
}

void CVuMeterXT::drawLeds(CDrawContext* context, CBitmap* onBitmap, float level)
{
    CRect on(rectOn);
    CRect off(rectOff);
    CPoint onOffset;
    CPoint offOffset;
    const bool horizontal = (style & kHorizontal) != 0;
    const CCoord extent = horizontal ? onBitmap->getWidth() : onBitmap->getHeight();
    // The level rounded to whole LEDs, in pixels of the bitmap.
    auto pixels = [&](float q)
    {
        // The level is rounded to whole LEDs, then to pixels: with 10 LEDs, q = 0.34 gives 3 / 10,
        // and a 200-pixel extent gives 60. Any result below 1, including a negative one, becomes
        // 0.
        const float lit = nbLed > 0 ? static_cast<float>(static_cast<int32_t>(q * nbLed + 0.5f)) /
                                          static_cast<float>(nbLed)
                                    : q;
        const auto s = static_cast<int32_t>(lit * static_cast<float>(extent) + 0.5f);
        return static_cast<CCoord>(s < 1 ? 0 : s);
    };
    if (!horizontal && !inverted)
    {
        // Lit from the bottom: the unlit part on top.
        const CCoord s = pixels(vmax - level);
        onOffset.y = s;
        off.bottom = off.top + s;
        on.top += s;
    }
    else if (!horizontal)
    {
        // Lit from the top.
        const CCoord s = pixels(level);
        offOffset.y = s;
        on.bottom = on.top + s;
        off.top += s;
    }
    else if (!inverted)
    {
        // Lit from the left.
        const CCoord s = pixels(vmin + level);
        offOffset.x = s;
        off.left += s;
        on.right = on.left + s;
    }
    else
    {
        // Lit from the right: the unlit part on the left.
        const CCoord s = pixels(vmax - level);
        onOffset.x = s;
        on.left += s;
        off.right = off.left + s;
    }
    // The off bitmap is optional; without it, only the lit part is drawn.
    if (offBitmap)
        offBitmap->draw(context, off, offOffset, 1.0f);
    onBitmap->draw(context, on, onOffset, 1.0f);
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
