// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/cxypad.h"

#include "gui/icontrollistener.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI
{

CXYPad::CXYPad(const CRect& size) : CParamDisplay(size) {}

float CXYPad::calculateValue(float x, float y)
{
    // x keeps three decimals; y, also rounded to three, is scaled down by 1e-7 so it lands after
    // them: x 0.25 and y 0.5 give 0.25 + 0.00005 = 0.25005.
    x = std::floor(x * 1000.f + 0.5f) * 0.001f;
    y = std::floor(y * 1000.f + 0.5f) * 0.0000001f;
    return x + y;
}

void CXYPad::calculateXY(float value, float& x, float& y)
{
    // Rounding to three decimals recovers x because y adds at most 0.0001; the remainder times 1e7
    // gives y's thousandths: 0.25005 gives x 0.25, remainder 0.00005, 500, so y 0.5.
    x = std::floor(value * 1000.f + 0.5f) * 0.001f;
    y = std::floor((value - x) * 10000000.f + 0.5f) * 0.001f;
}

void CXYPad::drawHandle(CDrawContext* context, float x, float y)
{
    const CCoord radius = getRoundRectRadius();
    // The handle is radius wide, so x spans the width less the radius to keep the handle inside
    // the pad.
    const CCoord left = size.left + x * (getWidth() - radius);
    const CCoord top = size.top + y * (getHeight() - radius);
    context->setFillColor(getFontColor());
    context->setDrawMode(kAntiAliasing);
    context->drawEllipse(CRect(left, top, left + radius, top + radius), kDrawFilled);
}

void CXYPad::draw(CDrawContext* context)
{
    drawBack(context);
    float x = 0.f;
    float y = 0.f;
    calculateXY(getValue(), x, y);
    drawHandle(context, x, y);
    setDirty(false);
}

CMouseEventResult CXYPad::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    // Editing starts here; onMouseMoved then sets the value from the press point, and it ignores
    // moves outside an edit.
    beginEdit();
    return onMouseMoved(where, buttons);
}

CMouseEventResult CXYPad::onMouseUp(CPoint&, const CButtonState&)
{
    if (isEditing())
        endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CXYPad::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton() || !isEditing())
        return kMouseEventNotHandled;
    if (stopTrackingOnMouseExit && !hitTest(where, buttons))
    {
        endEdit();
        return kMouseMoveEventHandledButDontNeedMoreEvents;
    }
    const CCoord radius = getRoundRectRadius();
    // Half the radius is taken off so the pointer sits on the handle's centre: width 100, radius
    // 10 and the pointer 50 in give (50 - 5) / 90 = 0.5.
    const float x = static_cast<float>((where.x - size.left - radius / 2) / (getWidth() - radius));
    const float y = static_cast<float>((where.y - size.top - radius / 2) / (getHeight() - radius));
    setValue(calculateValue(std::clamp(x, 0.f, 1.f), std::clamp(y, 0.f, 1.f)));
    // The listener hears of the move only when the view is dirty after setValue.
    if (listener && isDirty())
        listener->valueChanged(this);
    invalid();
    return kMouseEventHandled;
}

} // namespace VSTGUI
