// SPDX-License-Identifier: GPL-3.0-or-later
#include "testeffect.h"

#include "editor/customviewfactory.h"
#include "gui/cview.h"

#include "public.sdk/source/vst/vstparameters.h"

namespace editortest
{

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// Builds the ControlDefinition for a float control bound to a variable; the name also serves as
// the variable name.
ControlDefinition floatControl(uint32_t id, const char* name, float* variable, float minimum,
                               float maximum, float defaultValue, const char* units)
{
    ControlDefinition definition;
    definition.controlId = id;
    definition.name = name;
    definition.variableName = name;
    definition.valueType = FloatValue;
    definition.minValue = minimum;
    definition.maxValue = maximum;
    definition.defaultValue = defaultValue;
    definition.units = units;
    definition.floatVariable = variable;
    return definition;
}

} // namespace

TestEffect::TestEffect()
{
    useEditor = true;
    // The units keep the leading space and trailing tab as given, for the custom views that read
    // them.
    registerControl(floatControl(kAttack, "Attack", &attack, 1.0f, 2000.0f, 350.0f, " msec\t"));
    registerControl(floatControl(kDrive, "Drive", &drive, 0.0f, 1.0f, 0.0f, ""));
    registerControl(floatControl(kLevel, "Level", &level, 0.0f, 1.0f, 0.0f, ""));
    ControlDefinition modeControl;
    modeControl.controlId = kMode;
    modeControl.name = "Mode";
    modeControl.valueType = EnumValue;
    // Two items, "A,B", so values 0 and 1.
    modeControl.maxValue = 1.0f;
    modeControl.enumList = "A,B";
    modeControl.enumVariable = &mode;
    registerControl(modeControl);
    // The descriptors are built only here, so the meter fields below must come after this call.
    buildControlMap();

    // Turns Level, looked up by its id, into a peak meter that reads the level variable, with 10
    // ms attack and 500 ms release on a linear scale.
    ControlDescriptor* meter = controlList.at(kLevel);
    meter->kind = MeterControl;
    meter->meterSource = &level;
    meter->meterAttackMs = 10.0f;
    meter->meterReleaseMs = 500.0f;
    meter->meterDetectMode = MeterPeak;
    meter->meterDbScale = false;
}

bool TestEffect::collectDependentUpdates(uint32_t controlId, float plainValue, ControlList& updates,
                                         bool)
{
    // Counted for every control, so tests can see that the question was asked.
    ++dependencyQuestions;
    if (controlId != kDrive)
        return false;
    ControlDescriptor attackUpdate;
    attackUpdate.controlId = kAttack;
    // The new Attack value rides in defaultValue: Drive at 0.5 gives 1 + 0.5 × 1000 = 501.
    attackUpdate.defaultValue = 1.0f + plainValue * 1000.0f;
    updates.append(attackUpdate);
    return true;
}

void* TestEffect::handleEditorRequest(GuiViewMessage* message)
{
    // The message's strings and colours are copied now, while they can still be read, before the
    // sender may free them.
    ReceivedMessage copy;
    copy.record = *message;
    // A null string is recorded as "(null)", so tests can tell it from an empty one.
    auto text = [](const char* t) { return t ? std::string(t) : std::string("(null)"); };
    copy.customViewName = text(message->customViewName);
    copy.bitmapFile = text(message->bitmapFile);
    copy.handleBitmapFile = text(message->handleBitmapFile);
    copy.offBitmapFile = text(message->offBitmapFile);
    copy.orientation = text(message->orientation);
    // A colour is copied only when present, and the flag records whether it was.
    if ((copy.hasBackColor = message->backColor != nullptr))
        copy.backColor = *message->backColor;
    if ((copy.hasFrameColor = message->frameColor != nullptr))
        copy.frameColor = *message->frameColor;
    // Only the presence of a font colour is recorded, not its value.
    copy.hasFontColor = message->fontColor != nullptr;
    received.push_back(copy);

    switch (message->code)
    {
    case kGuiCreateCustomView:
        if (copy.customViewName != "EffectScope")
            return nullptr;
        // Made with the message's rectangle and kept in suppliedView, so tests can compare it with
        // what the editor placed.
        suppliedView = new VSTGUI::CView(
            VSTGUI::CRect(message->left, message->top, message->right, message->bottom));
        return suppliedView;
    case kGuiHasOwnEditor:
        // The answer goes back in message->result and not in the return value.
        message->result = drawsOwnEditor;
        return nullptr;
    case kGuiOpenOwnEditor:
        if (!acceptsOwnEditor)
            return nullptr;
        // Sets its own size and returns itself as the sign of acceptance; null refuses.
        message->width = 120;
        message->height = 80;
        return this;
    default:
        return nullptr;
    }
}

// Copies of the matching records, in arrival order.
std::vector<ReceivedMessage> TestEffect::receivedWithCode(uint32_t code) const
{
    std::vector<ReceivedMessage> matching;
    for (const ReceivedMessage& message : received)
        if (message.record.code == code)
            matching.push_back(message);
    return matching;
}

TestController::TestController(TestEffect& effect) : effect(effect) {}

tresult PLUGIN_API TestController::initialize(FUnknown* context)
{
    // The base class must succeed first; its error is passed on as is.
    const tresult result = EditController::initialize(context);
    if (result != kResultOk)
        return result;
    // Attack runs over its own 1..2000 range with default 350, the same as the effect's control.
    parameters.addParameter(
        new RangeParameter(STR16("Attack"), 0, STR16("msec"), 1.0, 2000.0, 350.0));
    // Ids 1 to 3 follow the effect's control ids; Level is read-only and Mode has one step, for
    // its two items.
    parameters.addParameter(STR16("Drive"), nullptr, 0, 0.0, ParameterInfo::kCanAutomate, 1);
    parameters.addParameter(STR16("Level"), nullptr, 0, 0.0, ParameterInfo::kIsReadOnly, 2);
    parameters.addParameter(STR16("Mode"), nullptr, 1, 0.0, ParameterInfo::kCanAutomate, 3);
    for (ParamID kick : {4, 5, 6, 7})
        parameters.addParameter(STR16("Kick"), nullptr, 0, 0.0, ParameterInfo::kCanAutomate, kick);
    // Ids 4 to 7 and these four, with defaults 0 and 0.5, give the test description's other tags
    // parameters to bind to.
    for (ParamID axis : {10, 11, 32773, 32774})
        parameters.addParameter(STR16("Axis"), nullptr, 0, 0.5, ParameterInfo::kCanAutomate, axis);
    return kResultOk;
}

VSTGUI::CView* TestController::createCustomView(VSTGUI::UTF8StringPtr name,
                                                const VSTGUI::UIAttributes& attributes,
                                                const VSTGUI::IUIDescription* description,
                                                VSTGUI::VST3Editor*)
{
    // A new factory per call over the same effect, controller and shared message, so custom views
    // and sub-controllers are served by one path.
    return Steinberg::Vst::Duzi2ZAZ3::CustomViewFactory(&effect, this, message)
        .createCustomView(name, attributes, description);
}

VSTGUI::IController* TestController::createSubController(VSTGUI::UTF8StringPtr name,
                                                         const VSTGUI::IUIDescription* description,
                                                         VSTGUI::VST3Editor* editor)
{
    return Steinberg::Vst::Duzi2ZAZ3::CustomViewFactory(&effect, this, message)
        .createSubController(name, description, editor);
}

} // namespace editortest
