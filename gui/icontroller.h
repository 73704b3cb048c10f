// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cbaseobject.h"
#include "gui/icontrollistener.h"

namespace VSTGUI
{

class CView;
class IUIDescription;
class UIAttributes;

// Takes part in building views from a UI description and listens to the
// controls it hands itself out for.
class IController : public IControlListener
{
public:
    // Makes the view for an element that names a custom view, or null to let
    // the element's class decide.
    virtual CView* createView(const UIAttributes& /*attributes*/,
                              const IUIDescription* /*description*/)
    {
        return nullptr;
    }
    // Sees every view once it is built with its children; returns the view to use.
    virtual CView* verifyView(CView* view, const UIAttributes& /*attributes*/,
                              const IUIDescription* /*description*/)
    {
        return view;
    }
    // The listener for controls whose control-tag has this name.
    virtual IControlListener* getControlListener(UTF8StringPtr /*controlTagName*/) { return this; }
    // A controller for the element that names this sub-controller and for
    // everything inside it, or null. The controller that returns it owns it.
    virtual IController* createSubController(UTF8StringPtr /*name*/,
                                             const IUIDescription* /*description*/)
    {
        return nullptr;
    }
};

} // namespace VSTGUI
