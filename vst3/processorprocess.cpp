// SPDX-License-Identifier: GPL-3.0-or-later
// Processor: the audio callback. Runs on the host's audio thread; allocates
// nothing and never waits.
#include "vst3/processor.h"

#include "effect/scopeddenormalguard.h"
#include "vst3/midibytes.h"
#include "vst3/processorids.h"
#include "vst3/taper.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <algorithm>
#include <cmath>

namespace Steinberg::Vst::Duzi2ZAZ3
{

namespace
{

// The channel pointers of one bus, null where the host passed no channel:
// such an input reads as silence and such an output is not written.
struct BusChannels
{
    float* channel[kMaxChannels] = {};

    BusChannels(const ProcessData& data, bool input, int32 bus)
    {
        const int32 busCount = input ? data.numInputs : data.numOutputs;
        const AudioBusBuffers* buses = input ? data.inputs : data.outputs;
        if (buses == nullptr || bus >= busCount || buses[bus].channelBuffers32 == nullptr)
            return;
        const int32 count = std::min<int32>(buses[bus].numChannels, kMaxChannels);
        for (int32 c = 0; c < count; ++c)
            channel[c] = buses[bus].channelBuffers32[c];
    }

    // Input samples that are no audio (NaN, infinities) read as silence:
    // one of them would otherwise fill the filters' memory and every later
    // output with NaN.
    float read(int32 c, int32 frame) const
    {
        const float sample = channel[c] != nullptr ? channel[c][frame] : 0.0f;
        return std::isfinite(sample) ? sample : 0.0f;
    }

    void write(int32 c, int32 frame, float value) const
    {
        if (channel[c] != nullptr)
            channel[c][frame] = value;
    }
};

// A raw MIDI message packed into a chord event: the chord's text reads
// "VOSKMIDI"; root, bass note, mask and text length carry channel, status,
// data 1 and data 2.
bool isPackedMidi(const ChordEvent& chord)
{
    static constexpr char16_t kTag[] = u"VOSKMIDI";
    if (chord.text == nullptr)
        return false;
    for (size_t k = 0; k < sizeof kTag / sizeof kTag[0]; ++k)
        if (chord.text[k] != kTag[k])
            return false;
    return true;
}

// Calls use(queue, id, value) for each parameter the host changed, with the
// value of its last point; queues without points carry no change.
template <typename Use> void forEachLastValue(IParameterChanges* changes, Use&& use)
{
    if (changes == nullptr)
        return;
    const int32 count = changes->getParameterCount();
    for (int32 k = 0; k < count; ++k)
    {
        IParamValueQueue* queue = changes->getParameterData(k);
        if (queue == nullptr)
            continue;
        const int32 points = queue->getPointCount();
        int32 offset = 0;
        ParamValue value = 0.0;
        if (points <= 0 || queue->getPoint(points - 1, offset, value) != kResultOk)
            continue;
        use(queue, queue->getParameterId(), value);
    }
}

} // namespace

tresult PLUGIN_API Processor::process(ProcessData& data)
try
{
    if (effect == nullptr)
        return kResultFalse;
    // Only the sample size agreed in setupProcessing: other buffers are not
    // what the channel pointers say, so nothing is read or written.
    if (data.symbolicSampleSize != processSetup.symbolicSampleSize)
        return kResultFalse;
    // Without buses the host's buffers cannot be matched to anything; what
    // it hears is silence, not whatever its buffers held.
    if (!initialized)
    {
        writeSilence(data);
        return kResultFalse;
    }
    // Denormals cost many times an ordinary operation in the filters' decaying
    // tails; the mode is the host's thread's and is restored on return.
    ScopedDenormalGuard denormalGuard;

    SpeakerArrangement arrangement = 0;
    getBusArrangement(kOutput, 0, arrangement);
    const int32 channels = std::min<int32>(SpeakerArr::getChannelCount(arrangement), kMaxChannels);
    // Without input buffers the effect runs on silence, so its tail plays
    // out instead of the host's output buffers keeping what they held.
    const bool hasAudio = data.numOutputs > 0 && data.outputs != nullptr;

    if (!effectLock.tryLockForAudio())
    {
        // The user-interface thread is changing the effect: play this block
        // without it and keep the host's changes for the next block.
        deferParameterChanges(data.inputParameterChanges);
        if (hasAudio)
        {
            playDry(data, channels);
            reportMeters(data.outputParameterChanges, true);
        }
        return kResultOk;
    }
    AudioLockRelease release(effectLock);

    applyDeferredChanges();
    // A call without buffers is how hosts deliver changes while the
    // transport stands: they are applied like any other.
    applyParameterChanges(data.inputParameterChanges, hasAudio ? data.numSamples : 0);
    if (!hasAudio)
    {
        releaseUpdateQueues();
        return kResultOk;
    }

    HostInfoBlock info;
    HostInfoBlock* timing = nullptr;
    if (data.processContext != nullptr)
    {
        // The effect's sample position holds the low 32 bits of the project
        // time.
        info.samplePosition = static_cast<uint32>(data.processContext->projectTimeSamples);
        info.tempo = data.processContext->tempo;
        info.timeSigNumerator = static_cast<float>(data.processContext->timeSigNumerator);
        info.timeSigDenominator = data.processContext->timeSigDenominator;
        timing = &info;
    }
    if (effect->sampleRate > 0)
        info.seconds = static_cast<double>(info.samplePosition) / effect->sampleRate;
    if (timing != nullptr)
        sendTiming(timing);

    if (!effect->outputOnly && bypass)
    {
        playDry(data, channels);
        reportMeters(data.outputParameterChanges, true);
        releaseUpdateQueues();
        return kResultOk;
    }

    if (midiEventList != nullptr)
        midiEventList->setEventList(data.inputEvents);
    if (effect->processWholeBuffers)
    {
        processWholeBuffers(data, channels);
        reportMeters(data.outputParameterChanges, true);
    }
    else
    {
        processFrames(data, channels, info, timing != nullptr);
        reportMeters(data.outputParameterChanges, false);
    }
    releaseUpdateQueues();
    return kResultOk;
}
catch (...)
{
    // Nothing in the block's path is expected to throw; should it, the host
    // still gets an answer and silence.
    writeSilence(data);
    return kInternalError;
}

void Processor::writeSilence(ProcessData& data)
{
    if (data.outputs == nullptr || data.numSamples <= 0 || data.symbolicSampleSize != kSample32)
        return;
    for (int32 bus = 0; bus < data.numOutputs; ++bus)
    {
        AudioBusBuffers& buffers = data.outputs[bus];
        if (buffers.channelBuffers32 == nullptr)
            continue;
        for (int32 c = 0; c < buffers.numChannels; ++c)
            if (buffers.channelBuffers32[c] != nullptr)
                std::fill_n(buffers.channelBuffers32[c], data.numSamples, 0.0f);
    }
}

void Processor::applyParameterChanges(IParameterChanges* changes, int32 blockSize)
{
    forEachLastValue(changes,
                     [this, blockSize](IParamValueQueue* queue, ParamID id, ParamValue value)
                     {
                         if (id < updateQueues.size() && updateQueues[id] != nullptr)
                         {
                             // The ramp through the block's points; the last value is
                             // applied at the block start below either way.
                             updateQueues[id]->setQueue(queue, blockSize);
                             effect->setUpdateQueue(static_cast<int32_t>(id),
                                                    updateQueues[id].get());
                         }
                         applyParameterChange(id, value);
                     });
}

void Processor::applyParameterChange(ParamID id, ParamValue value)
{
    // Host values are not trusted: NaN and infinities are dropped here, and
    // the rest is limited to 0..1 before any taper sees it.
    if (!std::isfinite(value))
        return;
    value = std::clamp(value, 0.0, 1.0);
    if (id < effect->getControlCount())
    {
        const ControlDescriptor* control = effect->getControl(static_cast<int32_t>(id));
        if (control == nullptr)
            return;
        float position = static_cast<float>(value);
        if (control->logTaper)
            position = logTaperPosition(value);
        else if (control->voltOctaveTaper)
            position = voltOctavePosition(value, control->minValue, control->maxValue);
        effect->setNormalized(static_cast<int32_t>(id), position, false);
        return;
    }

    const uint8_t scaled = midiValueFromNormalized(value);
    switch (id)
    {
    case kFirstButtonParamId:
    case kFirstButtonParamId + 1:
    case kFirstButtonParamId + 2:
        effect->controlChanged(kFirstButtonControlId + (id - kFirstButtonParamId));
        break;
    case kJoystickXParamId:
        effect->setJoystickX(static_cast<float>(2.0 * value - 1.0), true);
        break;
    case kJoystickYParamId:
        effect->setJoystickY(static_cast<float>(2.0 * value - 1.0), true);
        break;
    case kBypassParamId:
        bypass = value != 0.0;
        break;
    case kPitchBendParamId:
    {
        const double bend = 2.0 * value - 1.0;
        const int32 steps = bend == -1.0 ? -8192 : static_cast<int32>(bend * 8191.0);
        effect->midiPitchBend(0, steps, static_cast<float>(bend));
        break;
    }
    case kModWheelParamId:
        effect->midiModWheel(0, scaled);
        break;
    case kMidiVolumeParamId:
        effect->midiMessage(0, 7, scaled, 0);
        break;
    case kMidiPanParamId:
        effect->midiMessage(0, 10, scaled, 0);
        break;
    case kExpressionParamId:
        effect->midiMessage(0, 11, scaled, 0);
        break;
    case kSustainPedalParamId:
        effect->midiMessage(0, 64, value > 0.5 ? 127 : 0, 0);
        break;
    case kChannelPressureParamId:
        effect->midiMessage(0, 0xD0, scaled, 0);
        break;
    case kAllNotesOffParamId:
        effect->midiNoteOff(0, 0, 0, true);
        break;
    default:
        // Program changes are the controller side's.
        break;
    }
}

void Processor::deferParameterChanges(IParameterChanges* changes)
{
    forEachLastValue(changes,
                     [this](IParamValueQueue*, ParamID id, ParamValue value)
                     {
                         auto kept =
                             std::find_if(deferredChanges.begin(), deferredChanges.end(),
                                          [id](const auto& change) { return change.first == id; });
                         if (kept != deferredChanges.end())
                             kept->second = value;
                         else if (deferredChanges.size() < deferredChanges.capacity())
                             deferredChanges.emplace_back(id, value);
                     });
}

void Processor::applyDeferredChanges()
{
    for (const auto& [id, value] : deferredChanges)
        applyParameterChange(id, value);
    deferredChanges.clear();
}

void Processor::sendTiming(HostInfoBlock* info)
{
    EffectMessage message;
    if (info != nullptr)
    {
        message.hostInfo = info;
        message.recordCount = -1;
    }
    effect->handleMessage(kHostTiming, &message);
}

void Processor::handleEvent(const Event& event)
{
    if (deliverNoteEvent(effect.get(), event))
        return;
    if (event.type != Event::kChordEvent || !isPackedMidi(event.chord))
        return;
    const uint8_t channel = midiByte(event.chord.root);
    const uint8_t status = static_cast<uint8_t>(event.chord.bassNote & 0xFF);
    const uint8_t data1 = static_cast<uint8_t>(event.chord.mask & 0xFF);
    const uint8_t data2 = static_cast<uint8_t>(event.chord.textLen & 0xFF);
    if (status == 0xB0 && data1 == 1)
    {
        effect->midiModWheel(channel, data2);
    }
    else if (status == 0xB0 && data1 == 123)
    {
        effect->midiNoteOff(channel, 0, 0, true);
    }
    else if (status == 0xF8)
    {
        effect->midiClock();
    }
    else if (status == 0xE0)
    {
        const int32 bend = (((data2 & 0x7F) << 7) | (data1 & 0x7F)) - 8192;
        const float normalized = static_cast<float>(bend == -8192 ? -8191 : bend) / 8191.0f;
        effect->midiPitchBend(channel, bend, normalized);
    }
    else if (effect->forwardAllMidi)
    {
        effect->midiMessage(channel, status, data1, data2);
    }
}

void Processor::playDry(ProcessData& data, int32 channels)
{
    const BusChannels input(data, true, 0);
    const BusChannels output(data, false, 0);
    const bool silent = effect->outputOnly;
    for (int32 frame = 0; frame < data.numSamples; ++frame)
    {
        for (int32 c = 0; c < channels; ++c)
            output.write(c, frame, silent ? 0.0f : input.read(c, frame));
    }
}

void Processor::processFrames(ProcessData& data, int32 channels, HostInfoBlock& info,
                              bool hasContext)
{
    const BusChannels input(data, true, 0);
    const BusChannels output(data, false, 0);
    const bool sidechain = sidechainEnabled && data.inputs != nullptr && data.numInputs > 1 &&
                           audioInputs.size() > 1 && audioInputs.at(1)->isActive();
    const BusChannels side(data, true, 1);
    const int32 sideChannels = sidechain ? data.inputs[1].numChannels : 0;

    IEventList* events = data.inputEvents;
    int32 eventIndex = 0;
    Event event{};
    bool hasEvent =
        events != nullptr && events->getEventCount() > 0 && events->getEvent(0, event) == kResultOk;

    // Stretches in which no control moves and no event is due go to the
    // effect as one run, which it may process stage by stage; that needs
    // every output buffer and no side-chain frames.
    bool runs = !sidechain && channels > 0 && !runInput[0].empty();
    for (int32 c = 0; c < channels; ++c)
        runs = runs && output.channel[c] != nullptr;

    float inputFrame[kMaxChannels] = {};
    float outputFrame[kMaxChannels] = {};
    float sideFrame[kMaxChannels] = {};
    AuxInputRecord aux;
    for (int32 frame = 0; frame < data.numSamples; ++frame)
    {
        if (sidechain)
        {
            sideFrame[0] = side.read(0, frame);
            if (sideChannels == 2)
                sideFrame[1] = side.read(1, frame);
            aux.frame = sideFrame;
            aux.channelCount = sideChannels;
            aux.present = true;
            effect->processAuxInput(&aux);
        }
        // Events due at this frame, and late ones the host placed before it.
        while (hasEvent && event.sampleOffset <= frame)
        {
            handleEvent(event);
            hasEvent = events->getEvent(++eventIndex, event) == kResultOk;
        }
        const int32 runEnd =
            hasEvent ? std::min(event.sampleOffset, data.numSamples) : data.numSamples;
        if (runs && runEnd - frame > 1 && effect->controlsSteady() &&
            processSteadyRun(data, channels, frame, runEnd))
        {
            info.samplePosition += static_cast<uint64_t>(runEnd - frame);
            if (effect->sampleRate > 0)
                info.seconds = static_cast<double>(info.samplePosition) / effect->sampleRate;
            sendTiming(hasContext ? &info : nullptr);
            frame = runEnd - 1;
            continue;
        }
        if (!effect->outputOnly)
            for (int32 c = 0; c < channels; ++c)
                inputFrame[c] = input.read(c, frame);

        effect->processFrame(inputFrame, outputFrame, static_cast<uint32_t>(channels),
                             static_cast<uint32_t>(channels));

        for (int32 c = 0; c < channels; ++c)
            output.write(c, frame, outputFrame[c]);

        ++info.samplePosition;
        if (effect->sampleRate > 0)
            info.seconds = static_cast<double>(info.samplePosition) / effect->sampleRate;
        sendTiming(hasContext ? &info : nullptr);
    }
}

bool Processor::processSteadyRun(ProcessData& data, int32 channels, int32 from, int32 to)
{
    const BusChannels input(data, true, 0);
    const BusChannels output(data, false, 0);
    // The input goes through runInput, read as frame by frame (what is no
    // audio as silence), in pieces no longer than that buffer.
    const auto piece = static_cast<int32>(runInput[0].size());
    for (int32 start = from; start < to; start += piece)
    {
        const int32 length = std::min(piece, to - start);
        const float* in[kMaxChannels] = {};
        float* out[kMaxChannels] = {};
        for (int32 c = 0; c < channels; ++c)
        {
            for (int32 n = 0; n < length; ++n)
                runInput[c][static_cast<size_t>(n)] =
                    effect->outputOnly ? 0.0f : input.read(c, start + n);
            in[c] = runInput[c].data();
            out[c] = output.channel[c] + start;
        }
        // Only the first piece can find the effect without a run path.
        if (!effect->processSteadyRun(in, out, static_cast<uint32_t>(channels),
                                      static_cast<uint32_t>(channels),
                                      static_cast<uint32_t>(length)))
            return false;
    }
    return true;
}

void Processor::processWholeBuffers(ProcessData& data, int32 channels)
{
    const BusChannels input(data, true, 0);
    const BusChannels output(data, false, 0);
    if (sidechainEnabled && data.inputs != nullptr && data.numInputs > 1 &&
        audioInputs.size() > 1 && audioInputs.at(1)->isActive())
    {
        AuxInputRecord aux;
        aux.buffers = data.inputs[1].channelBuffers32;
        aux.channelCount = data.inputs[1].numChannels;
        aux.present = true;
        effect->processAuxInput(&aux);
    }

    // Channels the host did not pass are stood in for by silence (input) and
    // a discarded buffer (output), in pieces no longer than those buffers.
    bool standIns = effect->outputOnly;
    for (int32 c = 0; c < channels; ++c)
        standIns = standIns || input.channel[c] == nullptr || output.channel[c] == nullptr;
    const int32 standInLength = static_cast<int32>(silentInput[0].size());
    const int32 piece = standIns ? standInLength : std::max<int32>(data.numSamples, 1);
    for (int32 start = 0; start < data.numSamples; start += piece)
    {
        const int32 length = std::min(piece, data.numSamples - start);
        float* inputs[kMaxChannels] = {};
        float* outputs[kMaxChannels] = {};
        for (int32 c = 0; c < channels; ++c)
        {
            if (effect->outputOnly || input.channel[c] == nullptr)
            {
                std::fill_n(silentInput[c].begin(), length, 0.0f);
                inputs[c] = silentInput[c].data();
            }
            else
            {
                inputs[c] = input.channel[c] + start;
            }
            outputs[c] =
                output.channel[c] != nullptr ? output.channel[c] + start : discardOutput[c].data();
        }
        effect->processBuffers(inputs, outputs, static_cast<uint32_t>(channels),
                               static_cast<uint32_t>(length));
    }
}

void Processor::reportMeters(IParameterChanges* outputChanges, bool zero)
{
    if (outputChanges == nullptr)
        return;
    for (size_t k = 0; k < meterIndexList.size(); ++k)
    {
        const int32 position = meterIndexList[k];
        const ControlDescriptor* control = effect->getControl(position);
        if (control == nullptr)
            continue;
        int32 queueIndex = 0;
        IParamValueQueue* queue =
            outputChanges->addParameterData(static_cast<ParamID>(position), queueIndex);
        if (queue == nullptr || control->meterSource == nullptr)
            continue;
        int32 pointIndex = 0;
        // Each meter at its own offset, as the editor side expects.
        queue->addPoint(static_cast<int32>(k), zero ? 0.0 : *control->meterSource, pointIndex);
    }
}

void Processor::releaseUpdateQueues()
{
    // The host's queues belong to this block only; the effect must not
    // sample them in the next.
    for (size_t position = 0; position < updateQueues.size(); ++position)
    {
        if (updateQueues[position] == nullptr)
            continue;
        updateQueues[position]->setQueue(nullptr, 0);
        effect->setUpdateQueue(static_cast<int32_t>(position), nullptr);
    }
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
