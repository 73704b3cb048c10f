// SPDX-License-Identifier: GPL-3.0-or-later
// Processor: construction, initialize/terminate, set-up and bus layout.
#include "vst3/processor.h"

#include "effect/quarnel.h"
#include "framework/controlitems.h"
#include "vst3/logparameter.h"
#include "vst3/peakparameter.h"
#include "vst3/processorids.h"
#include "vst3/voltoctaveparameter.h"

#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "public.sdk/source/vst/vstparameters.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

namespace Steinberg::Vst::Duzi2ZAZ3
{

namespace
{

// Longest latency we report: anything beyond is not a delay an effect means.
constexpr float kMaxLatencySamples = 1 << 24;

// Appends the items of an enum control.
void appendItems(StringListParameter& parameter, const ControlDescriptor& control)
{
    // Items are appended in the order controlItems gives them, so an item's list index is its
    // offset from the control's minimum value, as addControlParameter expects.
    for (const std::string& item : controlItems(control))
        parameter.appendString(UString128(item.c_str()));
}

RangeParameter* makeRangeParameter(const TChar* title, ParamID id, ParamValue defaultPlain,
                                   int32 flags, int32 precision)
{
    // The plain range is 0 to 1, so plain and normalized values are the same and defaultPlain also
    // serves as the normalized default.
    auto* parameter = new RangeParameter(title, id, nullptr, 0.0, 1.0, defaultPlain, 0, flags);
    parameter->setPrecision(precision);
    return parameter;
}

} // namespace

// The default effect is a CQuarnel, made through the same maker path that a test's own maker
// takes.
Processor::Processor() : Processor([] { return std::unique_ptr<CPlugIn>(new CQuarnel()); }) {}

Processor::Processor(EffectMaker maker) : makeEffect(std::move(maker))
{
    createEffect();
    allocateBlockBuffers(processSetup.maxSamplesPerBlock);
}

Processor::~Processor() = default;

FUnknown* Processor::createInstance(void*)
{
    try
    {
        // The cast picks the IAudioProcessor base, because the class reaches FUnknown through
        // several bases and a plain conversion would be ambiguous.
        return static_cast<IAudioProcessor*>(new Processor());
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void Processor::createEffect()
{
    try
    {
        // When the maker runs out of memory, effect stays null; initialize, setActive and
        // setupProcessing each try again later.
        effect = makeEffect();
    }
    catch (const std::bad_alloc&)
    {
        // Without an effect the component still loads: it passes no audio,
        // and the host sees only bypass and the MIDI parameters.
        effect.reset();
        return;
    }
    effect->initAfterCreate();
    const float latency = effect->latencySamples;
    // The latency is truncated and capped. For example, 2.7 reports 2, 3e7 reports 16777216, and
    // zero, negative or NaN values report 0, since NaN fails the comparison.
    reportedLatency =
        latency > 0.0f ? static_cast<int32>(std::min(latency, kMaxLatencySamples)) : 0;
    // These flags are copied once per creation; bus layout and parameter registration read them
    // later instead of asking the effect again.
    sidechainEnabled = effect->usesAuxInput != 0;
    sampleAccurate = effect->sampleAccurateControls != 0;
    automationGranularity = effect->updateGranularity;
}

tresult PLUGIN_API Processor::initialize(FUnknown* context)
try
{
    // A second initialize (the SDK accepts one without a host context)
    // would register everything again.
    if (initialized)
        return kResultFalse;
    const tresult result = SingleComponentEffect::initialize(context);
    if (result == kResultOk)
    {
        addAudioOutput(STR16("Audio Output"), SpeakerArr::kStereo);
        // An output-only effect gets no audio input at all, so its sidechain flag is ignored and
        // no aux bus exists.
        if (effect == nullptr || !effect->outputOnly)
        {
            addAudioInput(STR16("AudioInput"), SpeakerArr::kStereo);
            if (sidechainEnabled)
                addAudioInput(STR16("AuxInput"), SpeakerArr::kStereo, kAux);
        }
        addEventInput(STR16("Event Input"), 16);

        // This retries after a failed creation in the constructor. Buses were already added above
        // from the flags of a missing effect, so they stay as they were.
        if (effect == nullptr)
            createEffect();
        if (effect != nullptr)
        {
            // The event list is owned here, and the effect only receives its address through the
            // message; terminate withdraws that address before the list is deleted.
            midiEventList = std::make_unique<CVSTMidiEventList>(effect.get());
            EffectMessage message;
            message.midiEventList = midiEventList.get();
            effect->handleMessage(kMidiEventListMessage, &message);
            // Registration order sets parameter indices: older controls, then joystick and
            // buttons, then bypass and MIDI parameters, and last the appended controls.
            registerControlParameters();
        }
        registerExtraParameters();
        if (effect != nullptr)
            registerAppendedControlParameters();
    }
    registerUnitsAndPresets();
    // Room for one deferred change per parameter, so process never grows it.
    deferredChanges.clear();
    // The count already includes the presets parameter, because registerUnitsAndPresets ran just
    // before.
    deferredChanges.reserve(static_cast<size_t>(parameters.getParameterCount()));
    // initialized becomes true only when the base initialize succeeded, so a failed attempt does
    // not block a later one.
    initialized = result == kResultOk;
    return result;
}
catch (...)
{
    // Nothing half registered stays behind.
    terminate();
    return kOutOfMemory;
}

void Processor::addControlParameter(int32 position)
{
    const ControlDescriptor* control = effect->getControl(position);
    if (control == nullptr)
        return;
    // A control's parameter id is its list position, so position 5 is id 5.
    const ParamID id = static_cast<ParamID>(position);
    const double current = effect->getControlValue(position);
    // Each queue keeps a pointer to the shared automationGranularity field, so every queue reads
    // the value the effect reported at its last creation.
    if (sampleAccurate)
        updateQueues[static_cast<size_t>(position)] =
            std::make_unique<CVSTParamUpdateQueue>(&automationGranularity);

    const UString128 title(control->name != nullptr ? control->name : "");
    if (control->kind == MeterControl)
    {
        auto* meter = new PeakParameter(ParameterInfo::kIsReadOnly, id, title);
        meter->setNormalized(0.0);
        parameters.addParameter(meter);
        meterIndexList.push_back(position);
    }
    else if (isUserControlKind(control->kind) && control->valueType == EnumValue)
    {
        auto* list = new StringListParameter(title, id, nullptr,
                                             ParameterInfo::kCanAutomate | ParameterInfo::kIsList);
        appendItems(*list, *control);
        // The host starts from the item the effect holds, not from the
        // first one, so the two never disagree before the first change.
        const ParamValue item = list->toNormalized(current - control->minValue);
        list->getInfo().defaultNormalizedValue = item;
        list->setNormalized(item);
        parameters.addParameter(list);
    }
    else if (isUserControlKind(control->kind))
    {
        const UString128 units(control->units != nullptr ? control->units : "");
        const double low = control->minValue;
        const double high = control->maxValue;
        const int32 flags = ParameterInfo::kCanAutomate;
        Parameter* parameter = nullptr;
        if (control->logTaper)
            parameter =
                new LogParameter(title, id, units, low, high, current, 0, flags, kRootUnitId);
        else if (control->voltOctaveTaper)
            parameter = new VoltOctaveParameter(title, id, units, low, high, current, 0, flags,
                                                kRootUnitId);
        else
            parameter = new RangeParameter(title, id, units, low, high, current, 0, flags);
        // Integer controls show no decimals whatever displayPrecision says.
        parameter->setPrecision(control->valueType == IntValue ? 0 : control->displayPrecision);
        parameters.addParameter(parameter);
    }
}

// Controls added after the first release come after every older parameter,
// so the indices a VST 2 host automates by keep their meaning.
void Processor::registerAppendedControlParameters()
{
    // If firstAppendedControl is not below the control count, no parameter is added here.
    for (uint32_t position = effect->firstAppendedControl; position < effect->getControlCount();
         ++position)
        addControlParameter(static_cast<int32>(position));
}

void Processor::registerControlParameters()
{
    const int32 count = static_cast<int32>(effect->getControlCount());
    // The vector is sized for every control, including appended ones, so addControlParameter can
    // index any position below the count.
    if (sampleAccurate)
        updateQueues.resize(static_cast<size_t>(count));
    // Appended controls are skipped here and added after the extra parameters by
    // registerAppendedControlParameters.
    for (int32 position = 0; position < count; ++position)
        if (!effect->isAppendedControl(static_cast<uint32_t>(position)))
            addControlParameter(position);

    // Both joystick axes start at 0.5 on the 0 to 1 range and show two decimals.
    parameters.addParameter(makeRangeParameter(STR16("VectorJoystick X"), kJoystickXParamId, 0.5,
                                               ParameterInfo::kCanAutomate, 2));
    parameters.addParameter(makeRangeParameter(STR16("VectorJoystick Y"), kJoystickYParamId, 0.5,
                                               ParameterInfo::kCanAutomate, 2));
    for (int button = 0; button < kButtonCount; ++button)
    {
        const char* label = effect->buttonLabels[button];
        // A button with a null or empty label gets no parameter, and the remaining buttons keep
        // their ids, so a skipped button leaves a gap in the ids.
        if (label == nullptr || *label == 0)
            continue;
        parameters.addParameter(makeRangeParameter(UString128(label), kFirstButtonParamId + button,
                                                   0.0, ParameterInfo::kCanAutomate, 0));
    }
}

void Processor::registerExtraParameters()
{
    parameters.addParameter(
        makeRangeParameter(STR16("Bypass"), kBypassParamId, 0.0,
                           ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass, 4));
    const struct
    {
        const char16_t* title;
        // The titles are char16_t literals; the reinterpret_cast hands them over as the SDK's
        // 16-bit TChar.
        ParamID id;
    } midiParameters[] = {
        {u"PitchBend", kPitchBendParamId},
        {u"MIDI Vol", kMidiVolumeParamId},
        {u"MIDI Pan", kMidiPanParamId},
        {u"MIDI Mod Wheel", kModWheelParamId},
        {u"MIDI Expression", kExpressionParamId},
        {u"MIDI Channel Pressure", kChannelPressureParamId},
        {u"MIDI Sustain Pedal", kSustainPedalParamId},
        {u"All Notes Off", kAllNotesOffParamId},
    };
    // Each MIDI parameter is a 0 to 1 range starting at 0 and shown with one decimal.
    for (const auto& midi : midiParameters)
        parameters.addParameter(makeRangeParameter(reinterpret_cast<const TChar*>(midi.title),
                                                   midi.id, 0.0, ParameterInfo::kCanAutomate, 1));
}

void Processor::registerUnitsAndPresets()
{
    // Built anew on every initialize: a second initialize after terminate
    // must not report the units twice.
    units.clear();
    int32 presets = 0;
    // Only non-empty names count. For example, names {"A", "", "B"} give two presets, and the list
    // below holds A at index 0 and B at index 1.
    if (effect != nullptr)
        for (const char* name : effect->presetNames)
            if (name != nullptr && *name != 0)
                ++presets;

    // The root unit names the presets unit, id 0, as its parent, and the presets unit has none.
    units.push_back(owned(new Unit(STR16("RootUnit"), kMainUnitId, kPresetsUnitId)));
    if (presets == 0)
        return;
    // The presets unit has the root's id, 0; it has no parent, or the two
    // units would each be the other's parent and a host walking up the tree
    // would never reach the top.
    units.push_back(
        owned(new Unit(STR16("PresetsUnit"), kPresetsUnitId, kNoParentUnitId, kPresetsParamId)));
    // A repeated initialize that the SDK refused still arrives here.
    if (getParameterObject(kPresetsParamId) != nullptr)
        return;
    auto* list = new StringListParameter(STR16("Factory Presets"), kPresetsParamId, nullptr,
                                         ParameterInfo::kIsProgramChange | ParameterInfo::kIsList);
    for (const char* name : effect->presetNames)
        if (name != nullptr && *name != 0)
            list->appendString(UString128(name));
    // The list is added only after every name, so its step count matches the number of presets.
    parameters.addParameter(list);
}

tresult PLUGIN_API Processor::terminate()
{
    // This is cleared first, so a later initialize is accepted again even if the base terminate
    // fails.
    initialized = false;
    meterIndexList.clear();
    if (effect != nullptr)
    {
        // The effect must not keep pointers to what is deleted here.
        for (uint32_t position = 0; position < effect->getControlCount(); ++position)
            effect->setUpdateQueue(static_cast<int32_t>(position), nullptr);
        EffectMessage message;
        // A freshly constructed message replaces the one initialize sent, before midiEventList is
        // reset.
        effect->handleMessage(kMidiEventListMessage, &message);
    }
    updateQueues.clear();
    midiEventList.reset();
    deferredChanges.clear();
    return SingleComponentEffect::terminate();
}

tresult PLUGIN_API Processor::getParameterInfo(int32 index, ParameterInfo& info)
{
    // The SDK's container would throw for an index out of range.
    if (index < 0 || index >= parameters.getParameterCount())
        return kInvalidArgument;
    return SingleComponentEffect::getParameterInfo(index, info);
}

void Processor::allocateBlockBuffers(int32 maxBlockSize)
{
    // The length is limited to 1 to kStandInFrames. For example, 0 gives 1 and 100000 gives 8192.
    const size_t length = static_cast<size_t>(std::clamp<int32>(maxBlockSize, 1, kStandInFrames));
    for (int channel = 0; channel < kMaxChannels; ++channel)
    {
        silentInput[channel].assign(length, 0.0f);
        discardOutput[channel].assign(length, 0.0f);
        runInput[channel].assign(length, 0.0f);
    }
}

void Processor::prepareEffect()
{
    const double rate = processSetup.sampleRate;
    // A rate such as 44100.7 becomes 44100, while NaN, values below 1 or rates too large for int32
    // keep the rate the effect already had.
    effect->sampleRate = std::isfinite(rate) && rate >= 1.0 && rate < 2147483647.0
                             ? static_cast<int32>(rate)
                             : effect->sampleRate;
    effect->prepare();
}

tresult PLUGIN_API Processor::setActive(TBool state)
try
{
    // Deactivation changes nothing; the effect stays prepared until the next activation.
    if (!state)
        return kResultOk;
    if (effect == nullptr)
        createEffect();
    if (effect != nullptr)
    {
        // The lock keeps process from running the effect while it is being prepared; a busy
        // process plays the block dry.
        EffectLockGuard guard(effectLock);
        prepareEffect();
    }
    return kResultOk;
}
catch (...)
{
    return kOutOfMemory;
}

tresult PLUGIN_API Processor::setupProcessing(ProcessSetup& setup)
try
{
    // A refused set-up leaves the effect and the previous set-up as they
    // were. The comparisons are written so that NaN fails them.
    const bool blockSizeServed =
        setup.maxSamplesPerBlock >= 1 && setup.maxSamplesPerBlock <= kMaxBlockSize;
    const bool rateServed =
        setup.sampleRate >= kMinSampleRate && setup.sampleRate <= kMaxSampleRate;
    // Every check runs before anything changes, so a refused set-up leaves processSetup, the
    // buffers and the effect untouched.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultOk || !blockSizeServed ||
        !rateServed)
        return kResultFalse;
    if (effect == nullptr)
        createEffect();
    // The base stores the set-up in processSetup, which prepareEffect reads, so allocation and
    // preparing must follow this call.
    const tresult result = SingleComponentEffect::setupProcessing(setup);
    if (result != kResultOk)
        return result;
    allocateBlockBuffers(setup.maxSamplesPerBlock);
    if (effect != nullptr)
    {
        EffectLockGuard guard(effectLock);
        prepareEffect();
    }
    return result;
}
catch (...)
{
    return kOutOfMemory;
}

tresult PLUGIN_API Processor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                 SpeakerArrangement* outputs, int32 numOuts)
{
    // There must be exactly one output, and inputs may be null only when none are claimed.
    if (numOuts != 1 || outputs == nullptr || (numIns > 0 && inputs == nullptr))
        return kResultFalse;
    if (effect != nullptr && effect->outputOnly)
    {
        // An output-only effect accepts only stereo output and no input, matching the bus added in
        // initialize.
        if (numIns != 0 || outputs[0] != SpeakerArr::kStereo)
            return kResultFalse;
    }
    else
    {
        // One input and one output of the same layout, mono or stereo: the
        // effect runs frames of at most two channels.
        if (numIns != 1 || inputs[0] != outputs[0])
            return kResultFalse;
        const int32 channels = SpeakerArr::getChannelCount(outputs[0]);
        // Only mono or stereo layouts pass; a surround layout of the same arrangement on both
        // sides is refused here.
        if (channels < 1 || channels > kMaxChannels)
            return kResultFalse;
    }
    return SingleComponentEffect::setBusArrangements(inputs, numIns, outputs, 1);
}

uint32 PLUGIN_API Processor::getLatencySamples()
{
    // This is the value fixed at the effect's last creation; it never changes with the set-up.
    return static_cast<uint32>(reportedLatency);
}

uint32 PLUGIN_API Processor::getTailSamples()
{
    if (effect == nullptr)
        return 0;
    // Only the value 1 means an infinite tail; any other non-zero value falls through to the timed
    // tail.
    if (effect->infiniteTail == 1)
        return kInfiniteTail;
    // The tail time is converted to frames at the stored rate. For example, 500 ms at 48000 Hz
    // gives 24000 samples.
    const double samples =
        static_cast<double>(effect->tailTimeMs) / 1000.0 * processSetup.sampleRate;
    if (!(samples > 0.0))
        return 0;
    // Tails that do not fit in uint32 are reported as infinite instead of wrapping around.
    return samples >= 4294967295.0 ? kInfiniteTail : static_cast<uint32>(samples);
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
