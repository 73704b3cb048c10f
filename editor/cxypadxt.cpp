// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/cxypadxt.h"

#include "gui/cdrawcontext.h"
#include "gui/icontrollistener.h"

#include <algorithm>
#include <vector>

namespace Steinberg::Vst::Duzi2ZAZ3
{

using namespace VSTGUI;

namespace
{

// The pad reacts to a plain left drag only: other buttons and the shift and
// control keys are left to whoever else wants them.
bool isPlainLeftButton(const CButtonState& buttons)
{
    return buttons.isLeftButton() && (buttons & (kMButton | kRButton | kShift | kControl)) == 0;
}

// Position along one axis as a fraction of the room the handle has.
float padFraction(CCoord offset, CCoord room)
{
    return room > 0 ? static_cast<float>(offset / room) : 0.0f;
}

} // namespace

CXYPadXT::CXYPadXT(const CRect& size) : CXYPad(size) {}

bool CXYPadXT::pointInDiamond(float x, float y) const
{
    // Even-odd rule: a ray to the left crosses an odd number of edges from
    // inside.
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++)
    {
        if ((y < diamondY[i]) != (y < diamondY[j]) &&
            x < (diamondX[j] - diamondX[i]) * (y - diamondY[i]) / (diamondY[j] - diamondY[i]) +
                    diamondX[i])
            inside = !inside;
    }
    return inside;
}

void CXYPadXT::setValue(float newValue)
{
    if (dragging)
    {
        CControl::setValue(newValue);
        return;
    }
    float x = 0.0f;
    float y = 0.0f;
    calculateXY(newValue, x, y);
    y = 1.0f - y;
    if (joystick)
    {
        if (!pointInDiamond(x, y))
            return;
    }
    else
    {
        x = std::clamp(x, 0.0f, 1.0f);
        y = std::clamp(y, 0.0f, 1.0f);
    }
    CControl::setValue(calculateValue(x, y));
}

void CXYPadXT::drawDiamond(CDrawContext* context)
{
    const CRect& r = size;
    const CCoord midX = r.left + r.getWidth() / 2;
    const CCoord midY = r.top + r.getHeight() / 2;
    context->setDrawMode(kAntiAliasing);
    context->setLineWidth(2);
    context->setFillColor(getBackColor());
    context->setFrameColor(getFrameColor());
    context->drawPolygon(
        {CPoint(r.left, midY), CPoint(midX, r.top), CPoint(r.right, midY), CPoint(midX, r.bottom)},
        kDrawFilledAndStroked);
    context->setLineWidth(1);
    context->drawLine(CPoint(midX, r.top), CPoint(midX, r.bottom));
    context->drawLine(CPoint(r.left, midY), CPoint(r.right, midY));
}

void CXYPadXT::draw(CDrawContext* context)
{
    if (!joystick)
    {
        CXYPad::draw(context);
        return;
    }
    drawDiamond(context);
    float x = 0.0f;
    float y = 0.0f;
    calculateXY(getValue(), x, y);
    drawHandle(context, x, y);
    setDirty(false);
}

CMouseEventResult CXYPadXT::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!isPlainLeftButton(buttons))
        return kMouseEventNotHandled;
    dragging = true;
    // The edit opens before the first move reports a value, so the host sees
    // every change of the drag inside one gesture.
    if (!isEditing())
        beginEdit();
    onMouseMoved(where, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CXYPadXT::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    dragging = false;
    return CXYPad::onMouseUp(where, buttons);
}

CMouseEventResult CXYPadXT::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!isPlainLeftButton(buttons))
    {
        dragging = false;
        return kMouseEventNotHandled;
    }
    if (getStopTrackingOnMouseExit() && !hitTest(where, buttons))
    {
        endEdit();
        return kMouseMoveEventHandledButDontNeedMoreEvents;
    }
    const CCoord radius = getRoundRectRadius();
    float x = padFraction(where.x - size.left - radius / 2, getWidth() - radius);
    float y = padFraction(where.y - size.top - radius / 2, getHeight() - radius);
    if (joystick && !pointInDiamond(x, y))
    {
        x = lastInsideX;
        y = lastInsideY;
    }
    else
    {
        x = std::clamp(x, 0.0f, 1.0f);
        y = std::clamp(y, 0.0f, 1.0f);
        if (joystick)
        {
            lastInsideX = x;
            lastInsideY = y;
        }
    }
    if (dragging)
    {
        // The parameters get y pointing up; the pad keeps its own orientation.
        setValue(calculateValue(x, 1.0f - y));
        if (listener && isDirty())
            listener->valueChanged(this);
        setValue(calculateValue(x, y));
    }
    invalid();
    return kMouseEventHandled;
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
