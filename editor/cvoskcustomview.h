// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/cvstparameterconnector.h"
#include "gui/vstguieditor.h"

class CPlugIn;

namespace Steinberg::Vst::Duzi2ZAZ3
{

// The editor of an effect that draws its own user interface: it hands the
// host window to the effect, tells it every parameter's value after opening,
// and turns the effect's gestures into edits of the controller's parameters.
class CVoskCustomView : public CVSTParameterConnector, public VSTGUIEditor
{
public:
    CVoskCustomView(EditController* controller, ViewRect* size);
    ~CVoskCustomView() override;

    void setPlugIn(CPlugIn* newEffect) { effect = newEffect; }

    bool PLUGIN_API open(void* parent, const VSTGUI::PlatformType& type =
                                           VSTGUI::PlatformType::kDefaultNative) override;
    void PLUGIN_API close() override;

    void beginEdit(uint32_t parameterId) override;
    void endEdit(uint32_t parameterId) override;
    void parameterChanged(uint32_t parameterId, float normalizedValue) override;

private:
    void releaseFrame();
    void sendParameterValues();

    void* window = nullptr;
    CPlugIn* effect = nullptr;
};

} // namespace Steinberg::Vst::Duzi2ZAZ3
