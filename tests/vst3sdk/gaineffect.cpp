// SPDX-License-Identifier: GPL-3.0-or-later
// A small effect built on the SDK layer, driven by the layer's tests as a host would.
#include "tests/vst3sdk/gaineffect.h"

#include "base/source/fstreamer.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvex::test {

// The class id the factory registers the gain effect under.
const TUID kGainEffectClassId = INLINE_UID(0x5A1E0001, 0x22334455, 0x66778899, 0xAABBCCDD);
// Each call to create overwrites this pointer, which holds no reference of its own.
GainEffect* GainEffect::lastCreated = nullptr;
TestView* TestView::lastCreated = nullptr;

namespace {
// One program: its list name, the gain in dB, and whether polarity is inverted.
struct Preset
{
    const char16* name;
    float gainDb;
    bool invert;
};
constexpr Preset kPresets[] = {
    {u"Unity", 0.0f, false},
    {u"Boost", 6.0f, false},
    {u"Cut Inverted", -12.0f, true},
};
// Used as the bound for applyPreset, the program list's count and getProgramName, so it has to
// match the number of entries in kPresets.
constexpr int32 kPresetCount = 3;
} // namespace

FUnknown* GainEffect::create(void* /*context*/)
{
    lastCreated = new GainEffect;
    // The class reaches FUnknown through several interfaces. The cast through IAudioProcessor
    // picks one path.
    return static_cast<IAudioProcessor*>(lastCreated);
}

tresult PLUGIN_API GainEffect::initialize(FUnknown* context)
{
    // Buses and parameters are added only after the base has initialized. A failure returns before
    // either is created.
    const tresult result = SingleComponentEffect::initialize(context);
    if (result != kResultOk)
        return result;
    addAudioInput(u"Input", SpeakerArr::kStereo);
    addAudioOutput(u"Output", SpeakerArr::kStereo);
    addEventInput(u"Events", 16);

    // Continuous from -24 to +24 dB, so normalized 0.5 is 0 dB. The text shows one decimal.
    auto* gain = new RangeParameter(u"Gain", kGainId, u"dB", -24.0, 24.0, 0.0, 0, ParameterInfo::kCanAutomate);
    gain->setPrecision(1);
    parameters.addParameter(gain);
    // One step gives two states, off and on.
    parameters.addParameter(new RangeParameter(u"Invert", kInvertId, nullptr, 0.0, 1.0, 0.0, 1,
                                               ParameterInfo::kCanAutomate));
    // Read-only, and written only by process as an output parameter.
    parameters.addParameter(new RangeParameter(u"Level", kLevelId, nullptr, 0.0, 1.0, 0.0, 0,
                                               ParameterInfo::kIsReadOnly));
    // The plain value of this list is the index of the appended name, which setParamNormalized
    // reads back to choose a preset.
    auto* presets = new StringListParameter(u"Preset", kPresetId, nullptr,
                                            ParameterInfo::kIsProgramChange | ParameterInfo::kIsList);
    for (const Preset& preset : kPresets)
        presets->appendString(preset.name);
    parameters.addParameter(presets);
    return kResultOk;
}

tresult PLUGIN_API GainEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                  SpeakerArrangement* outputs, int32 numOuts)
{
    // One input and one output of the same layout, mono or stereo.
    if (numIns != 1 || numOuts != 1 || !inputs || !outputs || inputs[0] != outputs[0] ||
        (inputs[0] != SpeakerArr::kMono && inputs[0] != SpeakerArr::kStereo))
        return kResultFalse;
    // Only one input and one output of matching mono or stereo layout reach the base. Anything
    // else is refused without changing the arrangement.
    return SingleComponentEffect::setBusArrangements(inputs, numIns, outputs, numOuts);
}

tresult PLUGIN_API GainEffect::process(ProcessData& data)
{
    ++processCount;
    // Overwritten on every block, so it only describes the latest call.
    hadContext = data.processContext != nullptr;
    if (IParameterChanges* changes = data.inputParameterChanges)
    {
        for (int32 i = 0; i < changes->getParameterCount(); ++i)
        {
            IParamValueQueue* queue = changes->getParameterData(i);
            int32 offset = 0;
            ParamValue value = 0.0;
            // Only the last point of each queue is used, so a ramp within a block collapses to its
            // final value. A queue whose last point cannot be read is skipped.
            if (!queue || queue->getPoint(queue->getPointCount() - 1, offset, value) != kResultOk)
                continue;
            // Gain maps linearly from normalized: 0.5 gives -24 + 24 = 0 dB, and 1.0 gives +24 dB.
            if (queue->getParameterId() == kGainId)
                dspGainDb = static_cast<float>(-24.0 + 48.0 * value);
            else if (queue->getParameterId() == kInvertId)
                dspInvert = value >= 0.5;
        }
    }
    // Counts restart each block. Past 16 note-ons, further ones are neither stored nor counted.
    noteOns = 0;
    if (IEventList* events = data.inputEvents)
    {
        for (int32 i = 0; i < events->getEventCount(); ++i)
        {
            Event event{};
            if (events->getEvent(i, event) == kResultOk && event.type == Event::kNoteOnEvent &&
                noteOns < static_cast<int32>(noteOnOffsets.size()))
                noteOnOffsets[static_cast<size_t>(noteOns++)] = event.sampleOffset;
        }
    }
    // Parameters and events have already been taken, so a block without buses still updates state
    // before returning.
    if (data.numOutputs < 1 || data.numInputs < 1)
        return kResultOk;
    // Read once per block. For +6 dB and inverted, the factor is 10^0.3 × −1 ≈ −1.995.
    const float factor = std::pow(10.0f, dspGainDb.load() / 20.0f) * (dspInvert.load() ? -1.0f : 1.0f);
    // Only channels present on both buses are processed, using the 32-bit buffers.
    const int32 channels = std::min(data.inputs[0].numChannels, data.outputs[0].numChannels);
    float peak = 0.0f;
    for (int32 c = 0; c < channels; ++c)
    {
        for (int32 i = 0; i < data.numSamples; ++i)
        {
            data.outputs[0].channelBuffers32[c][i] = data.inputs[0].channelBuffers32[c][i] * factor;
            peak = std::max(peak, std::fabs(data.outputs[0].channelBuffers32[c][i]));
        }
    }
    if (IParameterChanges* output = data.outputParameterChanges)
    {
        int32 index = 0;
        // The peak is reported at offset 0 and limited to 1.0, the top of Level's range. A
        // full-scale input at +6 dB peaks near 2.0 but is reported as 1.0.
        if (IParamValueQueue* queue = output->addParameterData(kLevelId, index))
            queue->addPoint(0, std::min(peak, 1.0f), index);
    }
    return kResultOk;
}

tresult PLUGIN_API GainEffect::getState(IBStream* state)
{
    IBStreamer streamer(state, kLittleEndian);
    // The state is two little-endian floats: gain in dB, then invert as 1 or 0. Both writes must
    // succeed.
    return streamer.writeFloat(dspGainDb.load()) && streamer.writeFloat(dspInvert.load() ? 1.0f : 0.0f)
               ? kResultOk
               : kResultFalse;
}

tresult PLUGIN_API GainEffect::setState(IBStream* state)
{
    IBStreamer streamer(state, kLittleEndian);
    float gain = 0.0f;
    float invert = 0.0f;
    if (!streamer.readFloat(gain) || !std::isfinite(gain))
        return kResultFalse;
    // Gain is stored before invert is read. A stream ending after the first float returns
    // kResultFalse with the gain already changed.
    dspGainDb = gain;
    if (!streamer.readFloat(invert) || !std::isfinite(invert))
        return kResultFalse;
    dspInvert = invert >= 0.5f;
    return kResultOk;
}

tresult PLUGIN_API GainEffect::setComponentState(IBStream* state)
{
    IBStreamer streamer(state, kLittleEndian);
    float gain = 0.0f;
    float invert = 0.0f;
    if (!streamer.readFloat(gain) || !std::isfinite(gain))
        return kResultFalse;
    // This is the controller side of the same two floats. The base setter is called directly,
    // skipping this class's override and its preset hook.
    EditController::setParamNormalized(kGainId, plainParamToNormalized(kGainId, gain));
    if (!streamer.readFloat(invert) || !std::isfinite(invert))
        return kResultFalse;
    EditController::setParamNormalized(kInvertId, invert >= 0.5f ? 1.0 : 0.0);
    return kResultOk;
}

tresult PLUGIN_API GainEffect::setParamNormalized(ParamID id, ParamValue value)
{
    const tresult result = EditController::setParamNormalized(id, value);
    // A preset is applied only when the base accepted the value. lround turns the list's plain
    // value into an index, so with three entries 0.5 gives 1, "Boost".
    if (result == kResultOk && id == kPresetId)
        applyPreset(static_cast<int32>(std::lround(normalizedParamToPlain(kPresetId, value))));
    return result;
}

void GainEffect::applyPreset(int32 preset)
{
    // Out-of-range indices change nothing.
    if (preset < 0 || preset >= kPresetCount)
        return;
    const Preset& chosen = kPresets[preset];
    dspGainDb = chosen.gainDb;
    dspInvert = chosen.invert;
    EditController::setParamNormalized(kGainId, plainParamToNormalized(kGainId, chosen.gainDb));
    EditController::setParamNormalized(kInvertId, chosen.invert ? 1.0 : 0.0);
    // The handler may not be set yet. When present, the host is told to reread all parameter
    // values after the preset changed them.
    if (componentHandler)
        componentHandler->restartComponent(kParamValuesChanged);
}

IPlugView* PLUGIN_API GainEffect::createView(FIDString name)
{
    // Only the editor view type is served. Each call makes a new view, and its starting reference
    // goes to the caller.
    if (!name || std::strcmp(name, ViewType::kEditor) != 0)
        return nullptr;
    TestView::lastCreated = new TestView;
    return TestView::lastCreated;
}

tresult PLUGIN_API GainEffect::getUnitInfo(int32 unitIndex, UnitInfo& info)
{
    if (unitIndex != 0)
        return kResultFalse;
    info.id = kRootUnitId;
    info.parentUnitId = kNoParentUnitId;
    info.programListId = kPresetListId;
    // The capacity of 128 matches the String128 name fields.
    UString(info.name, 128).assign(u"Root");
    return kResultOk;
}

tresult PLUGIN_API GainEffect::getProgramListInfo(int32 listIndex, ProgramListInfo& info)
{
    if (listIndex != 0)
        return kResultFalse;
    info.id = kPresetListId;
    info.programCount = kPresetCount;
    UString(info.name, 128).assign(u"Presets");
    return kResultOk;
}

tresult PLUGIN_API GainEffect::getProgramName(ProgramListID listId, int32 programIndex, String128 name)
{
    if (listId != kPresetListId || programIndex < 0 || programIndex >= kPresetCount)
        return kResultFalse;
    UString(name, 128).assign(kPresets[programIndex].name);
    return kResultOk;
}

tresult PLUGIN_API GainEffect::getMidiControllerAssignment(int32 busIndex, int16 /*channel*/, CtrlNumber number,
                                                           ParamID& id)
{
    // Only the volume controller on bus 0 maps to gain. The channel is ignored, so every channel
    // maps.
    if (busIndex != 0 || number != ControllerNumbers::kCtrlVolume)
        return kResultFalse;
    id = kGainId;
    return kResultTrue;
}

tresult PLUGIN_API TestView::isPlatformTypeSupported(FIDString type)
{
    // The only platform type accepted is an X11 embed window id.
    return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API TestView::attached(void* parentWindow, FIDString type)
{
    // The frame must be set before attaching for the timer to start. Without a frame offering a
    // run loop, the view attaches but ticks stay at zero.
    if (isPlatformTypeSupported(type) != kResultTrue || !parentWindow)
        return kResultFalse;
    parent = parentWindow;
    void* loop = nullptr;
    if (frame && frame->queryInterface(Linux::IRunLoop_iid, &loop) == kResultOk)
        static_cast<Linux::IRunLoop*>(loop)->registerTimer(this, kViewTimerMs);
    return kResultOk;
}

tresult PLUGIN_API TestView::removed()
{
    void* loop = nullptr;
    if (frame && frame->queryInterface(Linux::IRunLoop_iid, &loop) == kResultOk)
        static_cast<Linux::IRunLoop*>(loop)->unregisterTimer(this);
    // Clearing parent makes isAttached false again.
    parent = nullptr;
    return kResultOk;
}

tresult PLUGIN_API TestView::getSize(ViewRect* size)
{
    if (!size)
        return kInvalidArgument;
    *size = rect;
    return kResultOk;
}

tresult PLUGIN_API TestView::onSize(ViewRect* newSize)
{
    if (!newSize)
        return kInvalidArgument;
    // The new rectangle is what getSize returns afterwards. It starts at 300 by 200.
    rect = *newSize;
    return kResultOk;
}

tresult PLUGIN_API TestView::setFrame(IPlugFrame* newFrame)
{
    // Stored as a plain pointer with no addRef.
    frame = newFrame;
    return kResultOk;
}

tresult PLUGIN_API TestView::queryInterface(const TUID iid, void** obj)
{
    // Both IPlugView and FUnknown return the IPlugView base. Every success adds a reference the
    // caller must release.
    if (FUnknownPrivate::iidEqual(iid, IPlugView_iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        addRef();
        *obj = static_cast<IPlugView*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, Linux::ITimerHandler_iid))
    {
        addRef();
        *obj = static_cast<Linux::ITimerHandler*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    // An unknown id clears obj before returning.
    return kNoInterface;
}

uint32 PLUGIN_API TestView::release()
{
    const uint32 remaining = --references;
    if (remaining == 0)
    {
        // lastCreated is cleared when this view is deleted, so tests never read a pointer to a
        // freed view.
        if (lastCreated == this)
            lastCreated = nullptr;
        delete this;
    }
    return remaining;
}

IPluginFactory* createGainEffectFactory()
{
    auto* factory = new CPluginFactory(
        PFactoryInfo("Test Vendor", "https://vendor.invalid", "Gain Test 1.2.3.4", PFactoryInfo::kUnicode));
    PClassInfo2 info(kGainEffectClassId, PClassInfo::kManyInstances, kVstAudioEffectClass, "Gain Test", 0, "Fx", "",
                     "1.2.3.4", kVstVersionString);
    // One class is registered, made by GainEffect::create, and it allows many instances. The
    // factory is returned holding its initial reference.
    factory->registerClass(&info, &GainEffect::create);
    return factory;
}

} // namespace orvex::test
