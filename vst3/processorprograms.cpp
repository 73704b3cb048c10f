// SPDX-License-Identifier: GPL-3.0-or-later
// Processor: units and the program list, program changes, MIDI controller
// mapping and the controller-side notifications. User-interface thread.
#include "vst3/processor.h"
#include "vst3/processorids.h"
#include "vst3/taper.h"

#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Steinberg::Vst::Duzi2ZAZ3
{

namespace
{

// A preset stores its joystick as the pair (a, b); the stick position is that
// pair turned by 45 degrees and scaled. The second divisor is 1.414, not the
// square root of 2: the factory presets' positions were made with it.
constexpr double kSqrt2 = 1.41421356;
constexpr double kStoredSqrt2 = 1.414;

} // namespace

// ---- parameter changes on the controller side ------------------------------

tresult PLUGIN_API Processor::setParamNormalized(ParamID id, ParamValue value)
try
{
    // NaN and infinities are rejected here rather than clamped. std::clamp passes NaN through
    // unchanged, because every comparison with it is false.
    if (!std::isfinite(value))
        return kInvalidArgument;
    // Limited before anything reads it: the program the list shows is the
    // one applied, and the effect hears the value the parameter holds.
    value = std::clamp(value, 0.0, 1.0);
    const tresult result = EditController::setParamNormalized(id, value);
    // The editor view hears the clamped value even when the base setter refused it.
    sendParameterChanged(id, value);
    // Only a change of the presets parameter goes on to load a program; any other id stops here
    // with the base setter's result.
    if (result != kResultOk || id != kPresetsParamId || effect == nullptr)
        return result;

    const Parameter* presets = getParameterObject(kPresetsParamId);
    // The plain value of the presets parameter is the program index, truncated by the cast;
    // applyProgram ignores indexes outside 0..kPresetCount-1.
    applyProgram(static_cast<int32>(presets->toPlain(value)));
    if (componentHandler != nullptr)
        componentHandler->restartComponent(kParamValuesChanged);
    // Run after the program is applied, so controls linked to others follow the new values.
    runLinkedControlPass();
    return result;
}
catch (...)
{
    // Any exception on this path, such as an allocation in applyProgram failing, is answered with
    // kOutOfMemory.
    return kOutOfMemory;
}

// Sets the effect to one preset column, then reports the matching host values.
void Processor::applyProgram(int32 program)
{
    if (program < 0 || program >= kPresetCount)
        return;
    const int32 count = static_cast<int32>(effect->getControlCount());
    std::vector<std::pair<ParamID, ParamValue>> hostValues;
    // One entry per control plus the two joystick axes. The loops below add no more than that, so
    // emplace_back never reallocates while the lock is held.
    hostValues.reserve(static_cast<size_t>(count) + 2);
    {
        // While effectLock is held, the audio thread's tryLockForAudio fails and it plays the
        // block dry, so the effect never runs half-updated.
        EffectLockGuard guard(effectLock);
        for (int32 position = 0; position < count; ++position)
        {
            const ControlDescriptor* control = effect->getControl(position);
            if (control == nullptr || effect->isAppendedControl(static_cast<uint32_t>(position)))
                continue;
            const float preset = static_cast<float>(control->presetValues[program]);
            // The preset's plain value as a 0..1 position; for example, min 0, max 10 and preset
            // 2.5 give 0.25.
            const float linear =
                (preset - control->minValue) / (control->maxValue - control->minValue);
            // The effect gets the linear position, while the host gets the value after the
            // control's taper. This is the same split that applyParameterChange makes in the other
            // direction.
            float host = linear;
            if (control->logTaper)
                host = logTaperNormalized(linear);
            else if (control->voltOctaveTaper)
                host = voltOctaveNormalized(preset, control->minValue, control->maxValue);
            effect->setNormalized(position, linear, false);
            hostValues.emplace_back(static_cast<ParamID>(position), host);
        }

        const double a = effect->joystickX.presetValues[program];
        const double b = effect->joystickY.presetValues[program];
        // The stored pair is turned by 45 degrees and scaled. For example, (a, b) = (0.5, 0.5)
        // gives x = 0 and y = 1 / 1.41421356 / 1.414 ≈ 0.5.
        const double x = (a - b) / kSqrt2 / kStoredSqrt2;
        const double y = (a + b) / kSqrt2 / kStoredSqrt2;
        effect->setJoystickX(static_cast<float>(x), true);
        effect->setJoystickY(static_cast<float>(y), true);
        // Stick positions in -1..1 become host values in 0..1, the inverse of the 2 * value - 1 in
        // applyParameterChange; for example, x = -1 gives 0.
        hostValues.emplace_back(kJoystickXParamId, x * 0.5 + 0.5);
        hostValues.emplace_back(kJoystickYParamId, y * 0.5 + 0.5);
    }

    // The host and editor are told outside the lock, so the audio thread is not kept from the
    // effect while they handle it.
    for (const auto& [id, host] : hostValues)
    {
        // A value that came out NaN or infinite is not passed on.
        if (!std::isfinite(host))
            continue;
        // The base setter is used so that this class's preset handling is not entered again for
        // each value.
        EditController::setParamNormalized(id, host);
        sendParameterChanged(id, host);
    }
}

// Applies the changes the effect derives from each control's current value to the dependent
// controls. Parameter ids are control positions.
void Processor::runLinkedControlPass()
{
    if (effect == nullptr)
        return;
    // Ask the effect under the lock (it may read what the audio thread
    // writes), then tell the host outside it.
    const int32 count = static_cast<int32>(effect->getControlCount());
    std::vector<std::pair<int32, float>> dependents;
    {
        EffectLockGuard guard(effectLock);
        for (int32 position = 0; position < count; ++position)
        {
            const ControlDescriptor* control = effect->getControl(position);
            if (control == nullptr)
                continue;
            const ParamID id = static_cast<ParamID>(position);
            // The control's current plain value, taken from the host-side normalized value.
            const double plain = normalizedParamToPlain(id, getParamNormalized(id));
            ControlList updates;
            if (!effect->collectDependentUpdates(control->controlId, static_cast<float>(plain),
                                                 updates, true))
                continue;
            // An entry names the dependent control by id and carries its new
            // plain value in defaultValue.
            for (int entry = 0; entry < updates.count(); ++entry)
            {
                const ControlDescriptor* update = updates.at(entry);
                // Updates name controls by controlId, not by position, so each one is found by a
                // linear search over all controls.
                for (int32 target = 0; target < count; ++target)
                {
                    const ControlDescriptor* candidate = effect->getControl(target);
                    if (candidate != nullptr && candidate->controlId == update->controlId)
                    {
                        dependents.emplace_back(target, update->defaultValue);
                        break;
                    }
                }
            }
            // Each control's update list is freed before the next control is asked.
            effect->freeDependentUpdates(updates);
        }
    }
    for (const auto& [position, plain] : dependents)
    {
        const ParamID id = static_cast<ParamID>(position);
        const ParamValue normalized = plainParamToNormalized(id, plain);
        // This class's setter clamps the value and informs the editor. performEdit then reports
        // the change to the host as an edit.
        setParamNormalized(id, normalized);
        performEdit(id, normalized);
    }
}

// ---- editor notifications -------------------------------------------------

void Processor::sendParameterChanged(ParamID id, ParamValue value)
{
    if (effect == nullptr)
        return;
    // Zero-initialized, so fields this call does not set carry no stale values.
    GuiViewMessage message{};
    message.code = kGuiParameterChanged;
    message.parameterIndex = static_cast<int32_t>(id);
    message.parameterValue = value;
    effect->handleEditorRequest(&message);
}

// Reuses the member editorMessage, so the fields that an earlier request may have filled are reset
// before each send.
void Processor::sendEditorMessage(uint32 code)
{
    editorMessage.customViewName = "";
    editorMessage.subControllerName = "";
    editorMessage.editor = nullptr;
    editorMessage.controlListener = nullptr;
    editorMessage.result = false;
    editorMessage.code = code;
    effect->handleEditorRequest(&editorMessage);
}

void Processor::editorOpened()
{
    if (effect != nullptr)
        sendEditorMessage(kGuiViewOpened);
}

void Processor::editorClosing()
{
    if (effect != nullptr)
        sendEditorMessage(kGuiViewClosing);
}

tresult Processor::receiveText(const char8* text)
{
    if (effect == nullptr || text == nullptr)
        return kResultOk;
    if (std::strcmp(text, "VSTGUITimerPing") == 0)
    {
        // Only the code changes, and the other fields keep what the last request left in them.
        editorMessage.code = kGuiTimerPing;
        effect->handleEditorRequest(&editorMessage);
    }
    else if (std::strcmp(text, "RecreateView") == 0)
    {
        // A recreated view is announced the same way as an opened one.
        sendEditorMessage(kGuiViewOpened);
    }
    return kResultOk;
}

// Accepts only messages with the id "TextMessage" that carry a "Text" string, and hands that
// string to receiveText as ASCII.
tresult PLUGIN_API Processor::notify(IMessage* message)
{
    if (message == nullptr)
        return kInvalidArgument;
    IAttributeList* attributes = message->getAttributes();
    if (!FIDStringsEqual(message->getMessageID(), "TextMessage") || attributes == nullptr)
        return kResultFalse;
    TChar text[256] = {};
    // The size passed is in bytes, as getString expects, not in characters.
    if (attributes->getString("Text", text, sizeof text) != kResultOk)
        return kResultFalse;
    // A terminator is forced in case the attribute filled the whole buffer.
    text[255] = 0;
    // The texts this component knows are ASCII, so any other text is none of
    // them. Narrowed here instead of by the SDK's UTF-8 conversion, which
    // throws on an unpaired surrogate and leaks its buffer when it does.
    char ascii[256] = {};
    // Text[255] is zero, so the loop stops by index 254 at most and ascii keeps its own zero
    // terminator.
    for (size_t k = 0; text[k] != 0; ++k)
    {
        // Non-ASCII text matches nothing known, so the message counts as handled without effect.
        if (text[k] >= 0x80)
            return kResultOk;
        ascii[k] = static_cast<char>(text[k]);
    }
    return receiveText(ascii);
}

void PLUGIN_API Processor::update(FUnknown* changedUnknown, int32 message)
{
    SingleComponentEffect::update(changedUnknown, message);
    // Only changes to a program list are passed on to the host's unit handler.
    ProgramList* list = FCast<ProgramList>(changedUnknown);
    if (list == nullptr)
        return;
    FUnknownPtr<IUnitHandler> unitHandler(componentHandler);
    // kAllProgramInvalid asks the host to re-read every program of that list.
    if (unitHandler)
        unitHandler->notifyProgramListChange(list->getID(), kAllProgramInvalid);
}

// ---- IMidiMapping ---------------------------------------------------------

tresult PLUGIN_API Processor::getMidiControllerAssignment(int32 busIndex, int16,
                                                          CtrlNumber controller, ParamID& id)
{
    // Only the first event bus is mapped, and the MIDI channel is ignored.
    if (effect == nullptr || busIndex != 0)
        return kResultFalse;
    // Controllers with a dedicated parameter are answered before any control is searched.
    switch (controller)
    {
    case kCtrlModWheel:
        id = kModWheelParamId;
        return kResultOk;
    case kCtrlVolume:
        id = kMidiVolumeParamId;
        return kResultOk;
    case kCtrlPan:
        id = kMidiPanParamId;
        return kResultOk;
    case kCtrlExpression:
        id = kExpressionParamId;
        return kResultOk;
    case kCtrlSustainOnOff:
        id = kSustainPedalParamId;
        return kResultOk;
    case kCtrlAllNotesOff:
        id = kAllNotesOffParamId;
        return kResultOk;
    case kAfterTouch:
        id = kChannelPressureParamId;
        return kResultOk;
    case kPitchBend:
        id = kPitchBendParamId;
        return kResultOk;
    default:
        break;
    }
    // A MIDI-enabled control listening to this controller; the last wins.
    bool found = false;
    // Cleared so that a miss still leaves a defined id.
    id = 0;
    const int32 count = static_cast<int32>(effect->getControlCount());
    for (int32 position = 0; position < count; ++position)
    {
        const ControlDescriptor* control = effect->getControl(position);
        // The loop does not stop at a match, so the highest matching position is the one returned.
        if (control != nullptr && control->midiEnabled &&
            control->midiController == static_cast<uint32_t>(controller))
        {
            id = static_cast<ParamID>(position);
            found = true;
        }
    }
    return found ? kResultOk : kResultFalse;
}

// ---- IUnitInfo ------------------------------------------------------------

int32 PLUGIN_API Processor::getUnitCount()
{
    return static_cast<int32>(units.size());
}

tresult PLUGIN_API Processor::getUnitInfo(int32 unitIndex, UnitInfo& info)
{
    if (unitIndex < 0 || unitIndex >= getUnitCount())
        return kResultFalse;
    info = units[static_cast<size_t>(unitIndex)]->getInfo();
    return kResultOk;
}

int32 PLUGIN_API Processor::getProgramListCount()
{
    // The single program list exists only when the presets parameter does.
    return getParameterObject(kPresetsParamId) != nullptr ? 1 : 0;
}

tresult PLUGIN_API Processor::getProgramListInfo(int32 listIndex, ProgramListInfo& info)
{
    const Parameter* presets = getParameterObject(kPresetsParamId);
    if (listIndex != 0 || presets == nullptr)
        return kResultFalse;
    // The list id equals the presets parameter id, which getProgramName checks against.
    info.id = kPresetsParamId;
    UString(info.name, str16BufferSize(String128)).assign(STR16("Presets"));
    // toPlain(1.0) gives the highest program index. For example, a highest index of 15 means 16
    // programs.
    info.programCount = static_cast<int32>(presets->toPlain(1.0)) + 1;
    return kResultOk;
}

tresult PLUGIN_API Processor::getProgramName(ProgramListID listId, int32 programIndex,
                                             String128 name)
{
    const Parameter* presets = getParameterObject(kPresetsParamId);
    if (listId != kPresetsParamId || presets == nullptr || name == nullptr)
        return kResultFalse;
    // Beyond the list the SDK's string list would throw.
    if (programIndex < 0 || programIndex > static_cast<int32>(presets->toPlain(1.0)))
        return kResultFalse;
    // The index is turned into the parameter's normalized step, whose display string is the
    // program name.
    presets->toString(presets->toNormalized(programIndex), name);
    return kResultOk;
}

tresult PLUGIN_API Processor::getProgramInfo(ProgramListID listId, int32 programIndex,
                                             CString attributeId, String128 attributeValue)
{
    // Program details come from programLists, looked up by list id; names come from the presets
    // parameter instead.
    auto list = programLists.find(listId);
    if (list == programLists.end())
        return kResultFalse;
    return list->second->getProgramInfo(programIndex, attributeId, attributeValue);
}

tresult PLUGIN_API Processor::hasProgramPitchNames(ProgramListID listId, int32 programIndex)
{
    auto list = programLists.find(listId);
    if (list == programLists.end())
        return kResultFalse;
    return list->second->hasPitchNames(programIndex);
}

tresult PLUGIN_API Processor::getProgramPitchName(ProgramListID listId, int32 programIndex,
                                                  int16 midiPitch, String128 name)
{
    auto list = programLists.find(listId);
    if (list == programLists.end())
        return kResultFalse;
    return list->second->getPitchName(programIndex, midiPitch, name);
}

tresult Processor::setProgramName(ProgramListID listId, int32 programIndex, const String128 name)
{
    auto list = programLists.find(listId);
    if (list == programLists.end())
        return kResultFalse;
    return list->second->setProgramName(programIndex, name);
}

UnitID PLUGIN_API Processor::getSelectedUnit()
{
    return selectedUnit;
}

tresult PLUGIN_API Processor::selectUnit(UnitID unitId)
{
    // Stored without checking that a unit with this id exists.
    selectedUnit = unitId;
    return kResultOk;
}

tresult Processor::notifyUnitSelection()
{
    // The host's component handler is asked for IUnitHandler; without it the selection cannot be
    // reported.
    FUnknownPtr<IUnitHandler> unitHandler(componentHandler);
    if (!unitHandler)
        return kResultFalse;
    return unitHandler->notifyUnitSelection(selectedUnit);
}

tresult PLUGIN_API Processor::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID&)
{
    // No bus is assigned to a unit.
    return kResultFalse;
}

tresult PLUGIN_API Processor::setUnitProgramData(int32, int32, IBStream*)
{
    // Program data per unit is not accepted.
    return kResultFalse;
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
