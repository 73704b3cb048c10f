// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/conoffbutton.h"

#include "gui/cbitmap.h"

namespace VSTGUI
{

COnOffButton::COnOffButton(const CRect& size, IControlListener* listener, int32_t tag,
                           CBitmap* background)
    : CControl(size, listener, tag, background)
{
}

void COnOffButton::draw(CDrawContext* context)
{
    if (CBitmap* bitmap = getDrawBackground())
    {
        // The bitmap's lower half is drawn only when the value is exactly vmax. For example, a
        // 40-high bitmap is drawn from offset 20 when on and from 0 otherwise, so any value
        // between min and max shows the upper frame.
        const CCoord frameOffset = value == vmax ? bitmap->getHeight() / 2 : 0;
        bitmap->draw(context, size, CPoint(0, frameOffset));
    }
    setDirty(false);
}

CMouseEventResult COnOffButton::onMouseDown(CPoint&, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    beginEdit();
    // Every value other than exactly vmax flips to vmax. Wrapping valueChanged in
    // beginEdit/endEdit makes the listener see one edit.
    setValue(value == vmax ? vmin : vmax);
    invalid();
    valueChanged();
    endEdit();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

} // namespace VSTGUI
