// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cbaseobject.h"
#include "gui/uiattributes.h"

#include "public.sdk/source/vst/vsteditcontroller.h"

#include <string>

class CPlugIn;
struct GuiViewMessage;

namespace VSTGUI
{
class CView;
class IController;
class IUIDescription;
class VST3Editor;
} // namespace VSTGUI

namespace Steinberg::Vst::Duzi2ZAZ3
{

class CVuMeterXT;

// The plug-in's answers to the editor's questions while it builds views from
// a UI description: the framework's own controls for the custom-view names
// it knows (kick buttons, XY pads, units labels and edits, meters), the pad
// sub-controllers, and for any other custom-view name whatever the effect
// supplies through handleEditorRequest.
//
// The effect must outlive the views; `message` is the record the effect
// receives custom-view requests in, reused from call to call.
class CustomViewFactory
{
public:
    CustomViewFactory(CPlugIn* effect, EditController* controller, GuiViewMessage& message);

    // A new view, or null to let the element's class decide.
    VSTGUI::CView* createCustomView(VSTGUI::UTF8StringPtr name,
                                    const VSTGUI::UIAttributes& attributes,
                                    const VSTGUI::IUIDescription* description);

    // A new pad controller for "VectorJoystick" (the joystick parameters) or
    // for a name carrying the parameter ids as "..._X<id>_Y<id>"; else null.
    VSTGUI::IController* createSubController(VSTGUI::UTF8StringPtr name,
                                             const VSTGUI::IUIDescription* description,
                                             VSTGUI::VST3Editor* editor);

private:
    VSTGUI::CView* createKickButton(const std::string& name, const VSTGUI::UIAttributes& attributes,
                                    const VSTGUI::IUIDescription* description);
    VSTGUI::CView* createPad(const std::string& name, const VSTGUI::UIAttributes& attributes,
                             const VSTGUI::IUIDescription* description);
    VSTGUI::CView* createUnitsView(bool editable, const VSTGUI::UIAttributes& attributes,
                                   const VSTGUI::IUIDescription* description);
    VSTGUI::CView* createMeter(const std::string& name, bool analog,
                               const VSTGUI::UIAttributes& attributes);
    // Gives the meter the ballistics of the control its control-tag names.
    void bindBallistics(CVuMeterXT* meter, const std::string& controlName, bool needsSource);
    VSTGUI::CView* requestFromEffect(const std::string& name,
                                     const VSTGUI::UIAttributes& attributes,
                                     const VSTGUI::IUIDescription* description);

    CPlugIn* effect;
    EditController* controller;
    GuiViewMessage& message;
};

} // namespace Steinberg::Vst::Duzi2ZAZ3
