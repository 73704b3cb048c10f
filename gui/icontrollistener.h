// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace VSTGUI
{

class CControl;

// Hears what the user does with a control.
class IControlListener
{
public:
    virtual ~IControlListener() = default;
    // The user changed the control's value.
    virtual void valueChanged(CControl* control) = 0;
    // Bracket a gesture (a drag, a click) that may change the value many times.
    virtual void controlBeginEdit(CControl* /*control*/) {}
    virtual void controlEndEdit(CControl* /*control*/) {}
};

} // namespace VSTGUI
