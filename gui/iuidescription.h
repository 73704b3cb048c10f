// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cbaseobject.h"
#include "gui/cfontdesc.h"

namespace VSTGUI
{

class CBitmap;
class CGradient;
class IControlListener;
class IController;
struct CColor;

// What a UI description offers to the code that builds views from it.
class IUIDescription
{
public:
    virtual ~IUIDescription() = default;

    virtual CBitmap* getBitmap(UTF8StringPtr name) const = 0;
    virtual CFontRef getFont(UTF8StringPtr name) const = 0;
    // Sets `color` from a colour name, a built-in "~ ...CColor" name or a
    // "#rrggbb[aa]" text; leaves it unchanged and answers false otherwise.
    virtual bool getColor(UTF8StringPtr name, CColor& color) const = 0;
    virtual CGradient* getGradient(UTF8StringPtr name) const = 0;
    // The tag of a control-tag name, -1 when there is none.
    virtual int32_t getTagForName(UTF8StringPtr name) const = 0;
    // The listener the controller in charge gives for a control-tag name.
    virtual IControlListener* getControlListener(UTF8StringPtr name) const = 0;
    // The controller in charge of the views being built.
    virtual IController* getController() const = 0;
};

} // namespace VSTGUI
