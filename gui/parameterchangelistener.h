// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/iparametersync.h"

#include "public.sdk/source/vst/vsteditcontroller.h"

#include <vector>

namespace VSTGUI
{

class CControl;

// Binds the controls that share a tag to the edit controller's parameter of
// that id, in both directions. Edits go to the controller (setParamNormalized
// and performEdit, inside beginEdit/endEdit); the controls show the
// parameter's value, a list parameter's entries fill option menus, labels
// show the parameter's text. A tag without a parameter binds nothing: its
// edits go nowhere.
class ParameterChangeListener : public IParameterSync
{
public:
    ParameterChangeListener(Steinberg::Vst::EditController* controller,
                            Steinberg::Vst::ParamID id, CControl* control);

    void addControl(CControl* control);
    void removeControl(CControl* control);
    bool hasControls() const { return !controls.empty(); }
    const std::vector<CControl*>& getControls() const { return controls; }

    // The parameter, looked up afresh so that a parameter the controller
    // dropped is never used; null when there is none.
    Steinberg::Vst::Parameter* getParameter() const;
    Steinberg::Vst::ParamID getParameterID() const { return id; }

    void beginEdit();
    void endEdit();
    // Sets the parameter, tells the host and shows the new value on every bound control.
    void performEdit(Steinberg::Vst::ParamValue normalized);
    // Shows the parameter's current value on every bound control again.
    void changed();

    void syncParameters() override;

private:
    void updateControl(CControl* control, Steinberg::Vst::ParamValue normalized);

    Steinberg::Vst::EditController* controller;
    Steinberg::Vst::ParamID id;
    std::vector<CControl*> controls;
    Steinberg::Vst::ParamValue shownValue = -1;
};

} // namespace VSTGUI
