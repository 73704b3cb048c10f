// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/cvoskcustomview.h"

#include "editor/guiviewmessage.h"
#include "framework/plugin.h"
#include "gui/cframe.h"
#include "vst3/sdk/moduleentry.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

CVoskCustomView::CVoskCustomView(EditController* controller, ViewRect* size)
    : VSTGUIEditor(controller, size)
{
}

CVoskCustomView::~CVoskCustomView()
{
    releaseFrame();
}

void CVoskCustomView::releaseFrame()
{
    // Calling this a second time is harmless, because the pointer is cleared at the end.
    if (frame == nullptr)
        return;
    // When this editor holds the last reference, the frame is closed; otherwise only this editor's
    // reference is dropped and the other holders keep the frame.
    if (frame->getNbReference() == 1)
        frame->close();
    else
        frame->forget();
    frame = nullptr;
}

bool PLUGIN_API CVoskCustomView::open(void* parent, const VSTGUI::PlatformType& type)
{
    // The frame is created once with zero size and is resized only after the effect reports its
    // dimensions in the message.
    if (frame == nullptr)
    {
        frame = new VSTGUI::CFrame(VSTGUI::CRect(0, 0, 0, 0), this);
        frame->setTransparency(true);
    }
    // setPlugIn must have been called before open; without an effect, open fails but the frame
    // created above remains.
    if (effect == nullptr)
        return false;
    window = parent;
    GuiViewMessage message{};
    message.code = kGuiOpenOwnEditor;
    message.window = parent;
    message.platformType = static_cast<int32_t>(type);
    message.editor = static_cast<VSTGUIEditor*>(this);
    message.moduleHandle = orvex::moduleHandle();
    message.parameterConnector = this;
    if (effect->handleEditorRequest(&message) == nullptr)
    {
        // The effect shows nothing: leave no frame behind for a view the host
        // will not keep.
        window = nullptr;
        releaseFrame();
        return false;
    }
    // Values are sent only once the effect has accepted the window, so it has something to show
    // them in.
    sendParameterValues();
    // The effect writes its editor size back into the same message record during the request.
    frame->setSize(message.width, message.height);
    return true;
}

void CVoskCustomView::sendParameterValues()
{
    EditController* controller = getController();
    const int32 count = controller->getParameterCount();
    for (int32 index = 0; index < count; ++index)
    {
        // By each parameter's id: the ids of the controls are their indices,
        // but those of the extra parameters are not.
        ParameterInfo info{};
        if (controller->getParameterInfo(index, info) != kResultOk)
            continue;
        GuiViewMessage message{};
        message.code = kGuiParameterChanged;
        message.parameterIndex = static_cast<int32_t>(info.id);
        message.parameterValue = controller->getParamNormalized(info.id);
        effect->handleEditorRequest(&message);
    }
}

void PLUGIN_API CVoskCustomView::close()
{
    // Without an effect no close message is sent, but the frame is still released.
    if (effect != nullptr)
    {
        GuiViewMessage message{};
        message.code = kGuiCloseOwnEditor;
        message.window = window;
        message.moduleHandle = orvex::moduleHandle();
        effect->handleEditorRequest(&message);
        window = nullptr;
    }
    releaseFrame();
}

void CVoskCustomView::beginEdit(uint32_t parameterId)
{
    getController()->beginEdit(parameterId);
}

void CVoskCustomView::endEdit(uint32_t parameterId)
{
    getController()->endEdit(parameterId);
}

void CVoskCustomView::parameterChanged(uint32_t parameterId, float normalizedValue)
{
    EditController* controller = getController();
    // The controller's own value is updated before performEdit passes the edit on to the host.
    controller->setParamNormalized(parameterId, normalizedValue);
    controller->performEdit(parameterId, normalizedValue);
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
