// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/ccontrol.h"

#include "gui/icontrollistener.h"

#include <algorithm>

namespace VSTGUI
{

CControl::CControl(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background)
    : CView(size), tag(tag), listener(listener)
{
    // Called from the constructor, this reaches the base setBackground, not an override in a
    // subclass.
    setBackground(background);
}

void CControl::setValue(float newValue)
{
    // Taking min and max of the bounds lets an inverted range still clamp: with min 1 and max 0,
    // 0.3 stays 0.3 and 2 becomes 1.
    value = std::clamp(newValue, std::min(vmin, vmax), std::max(vmin, vmax));
}

void CControl::setValueNormalized(float normalized)
{
    // With min 10 and max 20, 0.25 gives 12.5; with an inverted range of 1 to 0 it gives 0.75.
    setValue(vmin + std::clamp(normalized, 0.f, 1.f) * getRange());
}

float CControl::getValueNormalized() const
{
    // A zero range answers 0 instead of dividing by zero.
    if (getRange() == 0.f)
        return 0.f;
    return std::clamp((value - vmin) / getRange(), 0.f, 1.f);
}

void CControl::valueChanged()
{
    if (listener)
        listener->valueChanged(this);
}

void CControl::beginEdit()
{
    // Only the outermost begin reaches the listener.
    if (editing++ == 0 && listener)
        listener->controlBeginEdit(this);
}

void CControl::endEdit()
{
    // An unmatched endEdit is ignored, so the counter never goes below zero.
    if (editing == 0)
        return;
    if (--editing == 0 && listener)
        listener->controlEndEdit(this);
}

void CControl::bounceValue()
{
    value = std::clamp(value, std::min(vmin, vmax), std::max(vmin, vmax));
}

bool CControl::checkDefaultValue(CButtonState buttons)
{
    if (!buttons.isLeftButton() || buttons.getModifierState() != kDefaultValueModifier)
        return false;
    if (defaultValue != value)
    {
        beginEdit();
        setValue(defaultValue);
        valueChanged();
        endEdit();
        invalid();
    }
    return true;
}

void CControl::setDirty(bool state)
{
    CView::setDirty(state);
    // Clearing the dirty flag records the drawn value, so isDirty compares later values against
    // it.
    if (!state)
        oldValue = value;
}

bool CControl::isDirty() const
{
    return value != oldValue || CView::isDirty();
}

} // namespace VSTGUI
