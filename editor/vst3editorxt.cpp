// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/vst3editorxt.h"

#include "framework/plugin.h"
#include "gui/coffscreencontext.h"
#include "gui/coptionmenu.h"
#include "gui/ctextedit.h"
#include "gui/cvstguitimer.h"
#include "gui/parameterchangelistener.h"

#include "base/source/fstring.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Steinberg::Vst::Duzi2ZAZ3
{

using namespace VSTGUI;

VST3EditorXT::VST3EditorXT(EditController* controller, UTF8StringPtr templateName,
                           UTF8StringPtr xmlFile)
    : VST3Editor(controller, templateName, xmlFile)
{
    setIdleRate(kIdleRateMs);
}

void VST3EditorXT::setPlugIn(CPlugIn* newEffect)
{
    effect = newEffect;
    if (effect == nullptr)
        return;
    const ControlList& source = effect->getControlList();
    for (int position = 0; const ControlDescriptor* descriptor = source.at(position); ++position)
        controls.append(*descriptor);
}

void VST3EditorXT::setZoomSetting(EditorZoomSetting* setting)
{
    zoomSetting = setting;
    if (zoomSetting == nullptr)
        return;
    seenInstanceZoom = zoomSetting->get();
    std::optional<double> picked;
    if (seenInstanceZoom != EditorZoomSetting::kNone)
        picked = seenInstanceZoom;
    else
        picked = UserZoomDefault::read();
    userZoomHolds = picked.has_value();
    if (picked)
        setZoomFactor(*picked);
}

bool VST3EditorXT::chooseZoom(double factor)
{
    factor = limitZoom(factor);
    if (!setZoomFactor(factor))
        return false;
    userZoomHolds = true;
    if (zoomSetting != nullptr)
    {
        zoomSetting->set(static_cast<float>(factor));
        seenInstanceZoom = zoomSetting->get();
    }
    UserZoomDefault::write(factor);
    return true;
}

void VST3EditorXT::followZoomSetting()
{
    if (zoomSetting == nullptr || zoomSetting->get() == seenInstanceZoom)
        return;
    seenInstanceZoom = zoomSetting->get();
    if (seenInstanceZoom == EditorZoomSetting::kNone)
        return;
    userZoomHolds = true;
    setZoomFactor(seenInstanceZoom);
}

tresult PLUGIN_API VST3EditorXT::setContentScaleFactor(ScaleFactor factor)
{
    // The host's scale is only a starting point: a zoom the user picked holds.
    if (!userZoomHolds)
        setZoomFactor(factor);
    return kResultTrue;
}

tresult PLUGIN_API VST3EditorXT::getSize(ViewRect* size)
{
    // While attached the timer does this, where asking the host for a new
    // size is in order; a host measuring the view is not to be asked back.
    if (!isAttached())
        followZoomSetting();
    return VST3Editor::getSize(size);
}

void VST3EditorXT::ZoomMenuListener::valueChanged(CControl* control)
{
    const auto index = static_cast<size_t>(static_cast<COptionMenu*>(control)->getCurrentIndex());
    if (index < kEditorZoomSteps.size())
        editor.chooseZoom(kEditorZoomSteps[index]);
}

CMouseEventResult VST3EditorXT::onMouseDown(CFrame* onFrame, const CPoint& where,
                                            const CButtonState& buttons)
{
    // A delegate's own context menu comes first.
    const CMouseEventResult delegated = VST3Editor::onMouseDown(onFrame, where, buttons);
    if (delegated != kMouseEventNotHandled || !buttons.isRightButton() || zoomSetting == nullptr)
        return delegated;
    auto* menu = new COptionMenu(CRect(), &zoomMenuListener);
    for (const double step : kEditorZoomSteps)
    {
        const int32_t index =
            menu->addEntry("Zoom " + std::to_string(std::lround(step * 100)) + " %");
        if (std::abs(step - getZoomFactor()) < 1e-6)
            menu->setCurrent(index);
    }
    menu->popup(onFrame, where);
    menu->forget();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

int32_t VST3EditorXT::getKnobMode() const
{
    switch (knobMode)
    {
    case kCircular:
        return VSTGUI::kCircularMode;
    case kRelativeCircular:
        return VSTGUI::kRelativCircularMode;
    case kLinear:
        return VSTGUI::kLinearMode;
    case kFollowHost:
        switch (EditController::getHostKnobMode())
        {
        case Vst::kCircularMode:
            return VSTGUI::kCircularMode;
        case Vst::kRelativCircularMode:
            return VSTGUI::kRelativCircularMode;
        default:
            return VSTGUI::kLinearMode;
        }
    default:
        return VSTGUI::kLinearMode;
    }
}

bool VST3EditorXT::beforeSizeChange(const CRect&, const CRect&)
{
    // Only the editor itself resizes its frame (a template of another size):
    // the change is taken as it is, without asking the host.
    return true;
}

CMessageResult VST3EditorXT::notify(CBaseObject* sender, IdStringPtr message)
{
    EditController* controller = getController();
    const bool tick = message != nullptr && std::strcmp(message, CVSTGUITimer::kMsgTimer) == 0;
    if (tick)
        followZoomSetting();
    if (tick && controller != nullptr)
    {
        controller->receiveText("VSTGUITimerPing");
        // Everything is redrawn on every tick: meters step their ballistics
        // once per draw, and effects may draw views of their own.
        if (CFrame* frame = getFrame())
            frame->invalid();
    }
    const bool recreatePending = isRecreateViewPending();
    const CMessageResult result = VST3Editor::notify(sender, message);
    // Only a notification that carried out the pending re-creation reports
    // it; any other leaves it pending for the next tick.
    if (recreatePending && !isRecreateViewPending() && controller != nullptr)
        controller->receiveText("RecreateView");
    return result;
}

bool VST3EditorXT::parseTypedText(const CControl* control, ParamID id, ParamValue& normalized)
{
    const auto* edit = static_cast<const CTextEdit*>(control);
    String128 text{};
    try
    {
        ConstString::multiByteToWideString(text, edit->getText().c_str(), 127, kCP_Utf8);
    }
    catch (const std::range_error&)
    {
        // Not UTF-8: no parameter can read it.
        return false;
    }
    return getController()->getParamValueByString(id, text, normalized) == kResultOk;
}

void VST3EditorXT::valueChanged(CControl* control)
{
    const int32_t tag = control->getTag();
    if (ParameterChangeListener* listener = getParameterChangeListener(tag))
    {
        ParamValue value = control->getValueNormalized();
        if (dynamic_cast<const CTextEdit*>(control) != nullptr && listener->getParameter() &&
            !parseTypedText(control, listener->getParameterID(), value))
        {
            // Show the parameter's value again instead of the unreadable text.
            listener->changed();
            return;
        }
        listener->performEdit(value);
    }
    if (effect == nullptr || tag < 0)
        return;
    const double plain = getController()->normalizedParamToPlain(static_cast<ParamID>(tag),
                                                                 control->getValueNormalized());
    if (const ControlDescriptor* descriptor = effect->getControlList().at(tag))
        updateLinkedControls(descriptor->controlId, static_cast<float>(plain));
}

void VST3EditorXT::updateLinkedControls(uint32_t controlId, float plainValue)
{
    ControlList updates;
    if (effect->collectDependentUpdates(controlId, plainValue, updates, false))
    {
        EditController* controller = getController();
        // An entry names the dependent control by id and carries its new
        // plain value in defaultValue.
        for (int entry = 0; const ControlDescriptor* update = updates.at(entry); ++entry)
        {
            for (int position = 0; const ControlDescriptor* control = controls.at(position);
                 ++position)
            {
                if (control->controlId != update->controlId)
                    continue;
                const auto id = static_cast<ParamID>(position);
                const ParamValue normalized =
                    controller->plainParamToNormalized(id, update->defaultValue);
                controller->setParamNormalized(id, normalized);
                controller->performEdit(id, normalized);
                break;
            }
        }
        effect->freeDependentUpdates(updates);
    }
    // The list owns whatever the effect left in it; its destructor frees it.
}

tresult PLUGIN_API VST3EditorXT::writeSnapshot(const char8* pngPath)
{
    return writeSnapshotAtScale(pngPath, getZoomFactor());
}

tresult PLUGIN_API VST3EditorXT::writeSnapshotAtScale(const char8* pngPath, double scaleFactor)
{
    if (pngPath == nullptr || std::isnan(scaleFactor))
        return kInvalidArgument;
    const bool openBefore = getFrame() != nullptr;
    if (!openBefore && !open(nullptr, PlatformType::kDefaultNative))
        return kResultFalse;
    const auto image = getFrame()->renderOffscreen(limitZoom(scaleFactor));
    const bool written = image != nullptr && image->writePNG(pngPath);
    if (!openBefore)
        close();
    return written ? kResultOk : kResultFalse;
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
