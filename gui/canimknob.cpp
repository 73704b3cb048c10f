// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/canimknob.h"

#include "gui/cbitmap.h"
#include "gui/cframe.h"
#include "gui/vstguieditorinterface.h"

#include <cmath>

namespace VSTGUI
{
namespace
{
// Pixels of linear drag that cover the whole range.
constexpr float kLinearRange = 200.f;
// valueFromPoint uses this to wrap pointer angles into 0..2π.
constexpr double kTwoPi = 2 * M_PI;
} // namespace

// With screen y pointing down, the arc starts at 3π/4 (lower left) and runs clockwise through 3π/2
// to π/4 (lower right), leaving a quarter-turn gap at the bottom. At first each frame is as tall
// as the control.
CAnimKnob::CAnimKnob(const CRect& size, IControlListener* listener, int32_t tag,
                     CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, nullptr), offset(offset), heightOfOneImage(size.getHeight()),
      startAngle(static_cast<float>(3 * M_PI / 4)), rangeAngle(static_cast<float>(3 * M_PI / 2))
{
    setBackground(background);
}

void CAnimKnob::setHeightOfOneImage(CCoord height)
{
    heightOfOneImage = height;
    // The frame count depends on both the frame height and the bitmap height, so it is recounted
    // when either changes.
    updateSubPixmaps();
}

void CAnimKnob::setBackground(CBitmap* bitmap)
{
    CControl::setBackground(bitmap);
    updateSubPixmaps();
}

void CAnimKnob::updateSubPixmaps()
{
    // Frames are stacked vertically: a 3200-pixel bitmap with 32-pixel frames gives 100. With no
    // bitmap or a non-positive frame height, the previous count stays.
    if (getBackground() && heightOfOneImage > 0)
        subPixmaps = static_cast<int32_t>(getBackground()->getHeight() / heightOfOneImage);
}

int32_t CAnimKnob::getFrameIndex() const
{
    if (subPixmaps < 1)
        return 0;
    const float normalized = getValueNormalized();
    const float position = inverseBitmap ? 1.f - normalized : normalized;
    // With 100 frames, a normalized value of 0.5 gives floor(49.5) = 49 and 1.0 gives 99, the last
    // frame. inverseBitmap reverses the order.
    return static_cast<int32_t>(std::floor(position * static_cast<float>(subPixmaps - 1)));
}

void CAnimKnob::draw(CDrawContext* context)
{
    if (CBitmap* bitmap = getDrawBackground(); bitmap && heightOfOneImage > 0)
    {
        // The frame is chosen by shifting the source offset down by index × frame height.
        const CPoint frameOffset(offset.x, offset.y + getFrameIndex() * heightOfOneImage);
        bitmap->draw(context, size, frameOffset);
    }
    setDirty(false);
}

float CAnimKnob::valueFromPoint(const CPoint& where) const
{
    const CPoint centre = size.getCenter();
    // Screen y grows downwards, so atan2 counts clockwise.
    double angle = std::atan2(where.y - centre.y, where.x - centre.x) - startAngle;
    // With the pointer straight below the centre, atan2 gives π/2 and subtracting 3π/4 leaves
    // -π/4. Wrapping makes that 7π/4, which is past 3π/2, so the pointer is in the gap. Both
    // distances are π/4 there, so the value snaps to vmin.
    angle = std::fmod(angle, kTwoPi);
    if (angle < 0)
        angle += kTwoPi;
    if (angle > rangeAngle)
    {
        // In the gap below the arc: snap to the nearer end.
        return angle - rangeAngle < kTwoPi - angle ? vmax : vmin;
    }
    // With the pointer at the top, atan2 gives -π/2, which wraps to 3π/4. That is half the arc, so
    // the value is mid-range.
    return vmin + static_cast<float>(angle / rangeAngle) * getRange();
}

CMouseEventResult CAnimKnob::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    // The edit is opened first so that a reset to the default value is reported inside it. The
    // edit is closed at once, and no move events follow.
    beginEdit();
    if (checkDefaultValue(buttons))
    {
        endEdit();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }

    // The alt key swaps linear dragging for circular and back.
    const int32_t frameMode = getFrame() ? getFrame()->getKnobMode() : kCircularMode;
    dragMode = frameMode;
    if (buttons & kAlt)
        dragMode = frameMode == kLinearMode ? kCircularMode : kLinearMode;

    firstPoint = where;
    lastPoint = CPoint(-1, -1);
    oldButtons = buttons;
    entryValue = value;
    float range = kLinearRange;
    if (buttons & kZoomModifier)
        range *= zoomFactor;
    // coef is value per pixel: 200 pixels cover the whole range, and the zoom modifier stretches
    // that by zoomFactor.
    coef = getRange() / range;
    startValue = valueFromPoint(where);
    // The first move runs at once, so a circular press jumps to the pointer's angle. lastPoint was
    // set to (-1,-1) so that this move is not skipped as a repeat.
    return onMouseMoved(where, buttons);
}

CMouseEventResult CAnimKnob::onMouseUp(CPoint&, const CButtonState&)
{
    if (isEditing())
        endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CAnimKnob::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton() || !isEditing())
        return kMouseEventNotHandled;
    if (where == lastPoint)
        return kMouseEventHandled;
    lastPoint = where;
    const float half = getRange() * 0.5f;

    if (dragMode == kLinearMode)
    {
        // Dragging up or right both raise the value.
        const CCoord distance = (firstPoint.y - where.y) + (where.x - firstPoint.x);
        if (buttons != oldButtons)
        {
            // The zoom modifier changed mid-drag: continue from here at the new rate.
            float range = kLinearRange;
            if (buttons & kZoomModifier)
                range *= zoomFactor;
            const float newCoef = getRange() / range;
            // entryValue is rebased so that entryValue + distance × newCoef equals the value
            // before the change, so the value does not jump.
            entryValue += static_cast<float>(distance) * (coef - newCoef);
            coef = newCoef;
            oldButtons = buttons;
        }
        value = entryValue + static_cast<float>(distance) * coef;
        bounceValue();
    }
    else if (dragMode == kRelativCircularMode)
    {
        // Turns by the angle the pointer travels, wherever the drag started.
        const float pointValue = valueFromPoint(where);
        const float delta = pointValue - startValue;
        // A step of half the range or more means the pointer crossed the gap, where the value
        // snaps between ends. Such a step is dropped.
        if (std::fabs(delta) < half)
        {
            value += delta;
            bounceValue();
        }
        startValue = pointValue;
    }
    else
    {
        // Follows the pointer's angle, but never jumps across the gap.
        const float pointValue = valueFromPoint(where);
        // startValue is left as it was, so the value stays pinned at an end until the pointer
        // comes back near the last angle it followed.
        if (startValue - pointValue > half)
            value = vmax;
        else if (pointValue - startValue > half)
            value = vmin;
        else
        {
            value = pointValue;
            startValue = pointValue;
        }
    }
    if (value != getOldValue())
        valueChanged();
    if (isDirty())
        invalid();
    return kMouseEventHandled;
}

bool CAnimKnob::onWheel(const CPoint&, const CMouseWheelAxis&, const float& distance,
                        const CButtonState& buttons)
{
    if (!getMouseEnabled())
        return false;
    float step = distance * wheelInc;
    if (buttons & kZoomModifier)
        step *= 0.1f;
    // Each unit of wheel distance moves the value by wheelInc of the normalized range, or a tenth
    // of that with the zoom modifier. A change is reported only when the control became dirty.
    setValueNormalized(getValueNormalized() + step);
    if (isDirty())
    {
        invalid();
        beginEdit();
        valueChanged();
        endEdit();
    }
    return true;
}

} // namespace VSTGUI
