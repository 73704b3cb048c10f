// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/ckickbutton.h"

#include "gui/cbitmap.h"

namespace VSTGUI
{

CKickButton::CKickButton(const CRect& size, IControlListener* listener, int32_t tag,
                         CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), offset(offset), heightOfOneImage(size.getHeight())
{
}

void CKickButton::draw(CDrawContext* context)
{
    bounceValue();
    if (CBitmap* bitmap = getDrawBackground())
    {
        CPoint where(offset);
        // Only exactly vmax picks the pressed frame: with offset (0, 0) and a height of 20, it is
        // drawn from (0, 20).
        if (value == vmax)
            where.y += heightOfOneImage;
        bitmap->draw(context, size, where);
    }
    setDirty(false);
}

CMouseEventResult CKickButton::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    // Other buttons start no edit, so a later move or release changes nothing.
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    fEntryState = value;
    beginEdit();
    // The press is handled as a first move, so the value at once reflects whether the pointer is
    // inside.
    return onMouseMoved(where, buttons);
}

CMouseEventResult CKickButton::onMouseMoved(CPoint& where, const CButtonState&)
{
    if (isEditing())
    {
        // Dragging out while held drops the value to vmin, and dragging back in restores vmax.
        value = size.pointInside(where) ? vmax : vmin;
        if (isDirty())
            invalid();
    }
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseUp(CPoint&, const CButtonState&)
{
    if (isEditing())
    {
        // A release over the button sends max, then every release sends min.
        if (value > vmin)
            valueChanged();
        value = vmin;
        valueChanged();
        if (isDirty())
            invalid();
        // The edit ends after both values have been sent, so the listener sees them inside one
        // edit.
        endEdit();
    }
    return kMouseEventHandled;
}

} // namespace VSTGUI
