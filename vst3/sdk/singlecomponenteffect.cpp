// SPDX-License-Identifier: GPL-3.0-or-later
// This project's own compact version of the SDK's single-object effect (component, processor and controller in one).
#include "vst3/sdk/singlecomponenteffect.h"

namespace Steinberg {
namespace Vst {

// Each list is tagged with its media type and direction. Only these three lists exist, matching
// what getBusList can return.
SingleComponentEffect::SingleComponentEffect()
    : audioInputs(kAudio, kInput), audioOutputs(kAudio, kOutput), eventInputs(kEvent, kInput)
{
    // These defaults stay in force until the host's first successful setupProcessing.
    processSetup.processMode = kRealtime;
    processSetup.symbolicSampleSize = kSample32;
    processSetup.maxSamplesPerBlock = 1024;
    processSetup.sampleRate = 44100.0;
}

AudioBus* SingleComponentEffect::addAudioInput(const TChar* name, SpeakerArrangement arrangement, BusType busType,
                                               int32 flags)
{
    // The list keeps the bus through owned(). The returned raw pointer is valid only until
    // removeAudioBusses or terminate clears the list.
    auto* bus = new AudioBus(name, busType, flags, arrangement);
    audioInputs.emplace_back(owned(bus));
    return bus;
}

AudioBus* SingleComponentEffect::addAudioOutput(const TChar* name, SpeakerArrangement arrangement, BusType busType,
                                                int32 flags)
{
    auto* bus = new AudioBus(name, busType, flags, arrangement);
    audioOutputs.emplace_back(owned(bus));
    return bus;
}

EventBus* SingleComponentEffect::addEventInput(const TChar* name, int32 channels, BusType busType, int32 flags)
{
    auto* bus = new EventBus(name, busType, flags, channels);
    eventInputs.emplace_back(owned(bus));
    return bus;
}

// Clearing the lists drops their references to the buses. Pointers returned earlier by the add
// functions must not be used afterwards.
tresult SingleComponentEffect::removeAudioBusses()
{
    audioInputs.clear();
    audioOutputs.clear();
    return kResultOk;
}

tresult SingleComponentEffect::removeEventBusses()
{
    eventInputs.clear();
    return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::initialize(FUnknown* context)
{
    return EditController::initialize(context);
}

tresult PLUGIN_API SingleComponentEffect::terminate()
{
    // Buses go first, then the controller's own teardown.
    removeAudioBusses();
    removeEventBusses();
    // Removes every parameter and drops the host's component handler.
    return EditController::terminate();
}

// Audio has lists for both directions; events have one only for input. An event-output request
// falls through to null, and getBusCount reports it as zero buses.
BusList* SingleComponentEffect::getBusList(MediaType type, BusDirection dir)
{
    if (type == kAudio)
        return dir == kInput ? &audioInputs : &audioOutputs;
    if (type == kEvent && dir == kInput)
        return &eventInputs;
    return nullptr;
}

tresult PLUGIN_API SingleComponentEffect::getControllerClassId(TUID /*classId*/)
{
    // The controller is this very object: there is no separate class to name.
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::setIoMode(IoMode /*mode*/)
{
    return kNotImplemented;
}

int32 PLUGIN_API SingleComponentEffect::getBusCount(MediaType type, BusDirection dir)
{
    BusList* list = getBusList(type, dir);
    // A missing list counts as zero buses, not as an error.
    return list ? static_cast<int32>(list->size()) : 0;
}

tresult PLUGIN_API SingleComponentEffect::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& info)
{
    BusList* list = getBusList(type, dir);
    // The index is checked against the list size before list->at. An out-of-range index returns
    // kInvalidArgument instead of throwing.
    if (!list || index < 0 || index >= static_cast<int32>(list->size()))
        return kInvalidArgument;
    // The media type and direction are set from the request before the bus's getInfo adds its own
    // fields.
    info.mediaType = type;
    info.direction = dir;
    return list->at(index)->getInfo(info) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::getRoutingInfo(RoutingInfo& /*inInfo*/, RoutingInfo& /*outInfo*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
{
    BusList* list = getBusList(type, dir);
    if (!list || index < 0 || index >= static_cast<int32>(list->size()))
        return kInvalidArgument;
    // This succeeds even when the bus already has the requested state.
    list->at(index)->setActive(state);
    return kResultTrue;
}

// Activation is not tracked here, so any value succeeds.
tresult PLUGIN_API SingleComponentEffect::setActive(TBool /*state*/)
{
    return kResultOk;
}

// Returns kNotImplemented unless a subclass overrides it.
tresult PLUGIN_API SingleComponentEffect::setState(IBStream* /*state*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::getState(IBStream* /*state*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                             SpeakerArrangement* outputs, int32 numOuts)
{
    // A null array is accepted only with a zero count. For example, numIns 0 with null inputs
    // passes, while numIns 1 with null inputs fails.
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && !inputs) || (numOuts > 0 && !outputs))
        return kInvalidArgument;
    // A host may describe fewer buses than exist (the rest keep their layout),
    // never more.
    if (numIns > static_cast<int32>(audioInputs.size()) || numOuts > static_cast<int32>(audioOutputs.size()))
        return kResultFalse;
    // Every check runs before any bus changes. With two output buses, numOuts 3 returns
    // kResultFalse and every arrangement stays as it was.
    for (int32 i = 0; i < numIns; ++i)
        static_cast<AudioBus*>(audioInputs.at(i).get())->setArrangement(inputs[i]);
    for (int32 i = 0; i < numOuts; ++i)
        static_cast<AudioBus*>(audioOutputs.at(i).get())->setArrangement(outputs[i]);
    return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::getBusArrangement(BusDirection dir, int32 index,
                                                            SpeakerArrangement& arrangement)
{
    // Only audio buses have arrangements, so only the audio lists are searched; the direction
    // picks input or output.
    BusList* list = getBusList(kAudio, dir);
    if (!list || index < 0 || index >= static_cast<int32>(list->size()))
        return kInvalidArgument;
    arrangement = static_cast<AudioBus*>(list->at(index).get())->getArrangement();
    return kResultTrue;
}

tresult PLUGIN_API SingleComponentEffect::canProcessSampleSize(int32 symbolicSampleSize)
{
    // Only 32-bit float processing is accepted; kSample64 gets kResultFalse.
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API SingleComponentEffect::getLatencySamples()
{
    return 0;
}

tresult PLUGIN_API SingleComponentEffect::setupProcessing(ProcessSetup& setup)
{
    // A rejected setup leaves processSetup unchanged, so the previous sample rate and block size
    // stay in force.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
        return kResultFalse;
    processSetup = setup;
    return kResultOk;
}

tresult PLUGIN_API SingleComponentEffect::setProcessing(TBool /*state*/)
{
    // Returns kNotImplemented unless a subclass overrides it.
    return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::process(ProcessData& /*data*/)
{
    // Returns kNotImplemented unless a subclass overrides it; the audio work belongs to the
    // subclass.
    return kNotImplemented;
}

uint32 PLUGIN_API SingleComponentEffect::getTailSamples()
{
    // kNoTail: the output stops when the input stops.
    return kNoTail;
}

} // namespace Vst
} // namespace Steinberg
