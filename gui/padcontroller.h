// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/icontroller.h"
#include "gui/iparametersync.h"

#include "public.sdk/source/vst/vsteditcontroller.h"

namespace VSTGUI
{

class CXYPad;

// A sub-controller that binds the XY pad among its views to two parameters,
// x and y, in both directions; everything else it passes to its base
// controller.
class PadController : public IController, public IParameterSync
{
public:
    // Either parameter may be null; that axis is then left alone.
    PadController(IController* baseController, Steinberg::Vst::EditController* editController,
                  Steinberg::Vst::Parameter* xParam, Steinberg::Vst::Parameter* yParam);
    ~PadController() override;

    CXYPad* getPad() const { return padControl; }

    void valueChanged(CControl* control) override;
    void controlBeginEdit(CControl* control) override;
    void controlEndEdit(CControl* control) override;
    CView* createView(const UIAttributes& attributes, const IUIDescription* description) override;
    CView* verifyView(CView* view, const UIAttributes& attributes,
                      const IUIDescription* description) override;
    IControlListener* getControlListener(UTF8StringPtr controlTagName) override;
    IController* createSubController(UTF8StringPtr name, const IUIDescription* description) override;

    void syncParameters() override;

private:
    struct Axis
    {
        bool bound = false;
        Steinberg::Vst::ParamID id = 0;
        Steinberg::Vst::ParamValue shown = -1;
    };

    void showParameters();

    IController* baseController;
    Steinberg::Vst::EditController* editController;
    Axis x;
    Axis y;
    CXYPad* padControl = nullptr;
};

} // namespace VSTGUI
