// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cbaseobject.h"
#include "gui/cpoint.h"

#include "pluginterfaces/vst/vsttypes.h"

namespace VSTGUI
{

class COptionMenu;
class CView;
class IController;
class IUIDescription;
class UIAttributes;
class VST3Editor;

// Lets the edit controller take part in its editor. The editor finds the
// delegate by casting its edit controller to this type; every answer has a
// default that changes nothing.
class VST3EditorDelegate
{
public:
    virtual ~VST3EditorDelegate() = default;

    // A view for an element that names a custom view; null builds the
    // element's class. The element's attributes are applied to the view after.
    virtual CView* createCustomView(UTF8StringPtr /*name*/, const UIAttributes& /*attributes*/,
                                    const IUIDescription* /*description*/, VST3Editor* /*editor*/)
    {
        return nullptr;
    }
    // Sees every view once it is built; returns the view to use.
    virtual CView* verifyView(CView* view, const UIAttributes& /*attributes*/,
                              const IUIDescription* /*description*/, VST3Editor* /*editor*/)
    {
        return view;
    }
    // The parameter under a point of the editor that no bound control covers.
    virtual bool findParameter(const CPoint& /*pos*/, Steinberg::Vst::ParamID& /*paramID*/,
                               VST3Editor* /*editor*/)
    {
        return false;
    }
    // A parameter the host must not be pointed at.
    virtual bool isPrivateParameter(const Steinberg::Vst::ParamID /*paramID*/) { return false; }
    // After the editor's views are built, and before they go.
    virtual void didOpen(VST3Editor* /*editor*/) {}
    virtual void willClose(VST3Editor* /*editor*/) {}
    // A menu to show for a right click at `pos` (frame coordinates), or null.
    // The editor takes over the returned reference.
    virtual COptionMenu* createContextMenu(const CPoint& /*pos*/, VST3Editor* /*editor*/)
    {
        return nullptr;
    }
    // A controller for an element naming a sub-controller, or null. The
    // editor owns it and deletes it with the views.
    virtual IController* createSubController(UTF8StringPtr /*name*/,
                                             const IUIDescription* /*description*/,
                                             VST3Editor* /*editor*/)
    {
        return nullptr;
    }
};

} // namespace VSTGUI
