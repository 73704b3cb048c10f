// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ckickbuttonxt.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

using namespace VSTGUI;

CMouseEventResult CKickButtonXT::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    value = 1.0f;
    fEntryState = 1.0f;
    beginEdit();
    if (kickMode == kPressAndRelease || kickMode == kPress)
    {
        if (value != 0.0f)
            valueChanged();
        if (isDirty())
            invalid();
    }
    // From here the display follows the pointer: lit over the button, dark
    // beside it.
    return CKickButton::onMouseMoved(where, buttons);
}

CMouseEventResult CKickButtonXT::onMouseUp(CPoint&, const CButtonState&)
{
    // A release button acts when let go over it, so that moving off the
    // button before letting go cancels the click.
    if (kickMode == kRelease && value > vmin)
        valueChanged();
    value = vmin;
    if (kickMode == kPressAndRelease || kickMode == kRelease)
        valueChanged();
    if (isDirty())
        invalid();
    endEdit();
    return kMouseEventHandled;
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
