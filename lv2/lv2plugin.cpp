// SPDX-License-Identifier: GPL-3.0-or-later
#include "lv2/lv2plugin.h"

#include "effect/quarnel.h"
#include "effect/scopeddenormalguard.h"
#include "framework/componentstate.h"
#include "lv2/orvexuris.h"

#include <lv2/atom/atom.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string_view>

namespace
{

// Longest latency we report: anything beyond is not a delay an effect means.
constexpr float kMaxLatencySamples = 1 << 24;
// NaN never compares equal to any float, so the first run applies every finite port value. For
// example, 0.5 differs from NaN, so it is applied.
constexpr float kNotApplied = std::numeric_limits<float>::quiet_NaN();

// Returns the map only when the feature's data and its map function are both non-null. Otherwise
// stateKey stays 0 and save and restore report no feature.
const LV2_URID_Map* findUridMap(const LV2_Feature* const* features)
{
    if (features == nullptr)
        return nullptr;
    for (const LV2_Feature* const* feature = features; *feature != nullptr; ++feature)
        if ((*feature)->URI != nullptr && std::string_view((*feature)->URI) == LV2_URID__map &&
            (*feature)->data != nullptr)
        {
            const auto* map = static_cast<const LV2_URID_Map*>((*feature)->data);
            return map->map != nullptr ? map : nullptr;
        }
    return nullptr;
}

} // namespace

std::unique_ptr<Lv2Plugin> Lv2Plugin::create(double sampleRate, const LV2_Feature* const* features)
{
    // The negated range test also rejects a NaN sample rate.
    if (!(sampleRate >= kMinSampleRate && sampleRate <= kMaxSampleRate))
        return nullptr;
    try
    {
        std::unique_ptr<CPlugIn> effect(new CQuarnel());
        return std::unique_ptr<Lv2Plugin>(new Lv2Plugin(
            std::move(effect), static_cast<int32_t>(sampleRate), findUridMap(features)));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

Lv2Plugin::Lv2Plugin(std::unique_ptr<CPlugIn> effectToServe, int32_t sampleRate,
                     const LV2_URID_Map* map)
    : effect(std::move(effectToServe)), layout(*effect), appliedEnabled(kNotApplied)
{
    // initAfterCreate runs before the latency is read. The latency is fixed here: 3e7 is clamped
    // to 16777216, and a negative or NaN report gives 0.
    effect->initAfterCreate();
    const float reported = effect->latencySamples;
    latency = reported > 0.0f ? static_cast<uint32_t>(std::min(reported, kMaxLatencySamples)) : 0;
    // The rate is truncated, so 44100.5 becomes 44100.
    effect->sampleRate = sampleRate;
    effect->prepare();

    // The three per-control vectors share the control count, and a control's position indexes all
    // of them.
    const size_t count = effect->getControlCount();
    controlPorts.assign(count, nullptr);
    appliedValues.assign(count, kNotApplied);
    meterPorts.assign(count, nullptr);
    if (map != nullptr)
    {
        stateKey = map->map(map->handle, OrvexLv2::kComponentStateUri);
        chunkType = map->map(map->handle, LV2_ATOM__Chunk);
    }
}

void Lv2Plugin::connectPort(uint32_t index, void* data)
{
    const auto& ports = layout.ports();
    // Indices beyond the layout are ignored. A null data pointer is stored as given, and run
    // treats a null port as not connected.
    if (index >= ports.size())
        return;
    const PortLayout::Port& port = ports[index];
    auto* value = static_cast<float*>(data);
    switch (port.kind)
    {
    case PortLayout::AudioInput:
        audioInput[port.channel] = value;
        break;
    case PortLayout::AudioOutput:
        audioOutput[port.channel] = value;
        break;
    case PortLayout::Enabled:
        enabledPort = value;
        break;
    case PortLayout::Latency:
        latencyPort = value;
        break;
    case PortLayout::ControlInput:
        controlPorts[static_cast<size_t>(port.position)] = value;
        break;
    case PortLayout::MeterOutput:
        meterPorts[static_cast<size_t>(port.position)] = value;
        break;
    }
}

void Lv2Plugin::activate()
{
    // Holding the lock keeps prepare from overlapping a save or restore.
    EffectLockGuard guard(effectLock);
    effect->prepare();
}

void Lv2Plugin::run(uint32_t frames)
{
    // Written before the lock attempt, so the host sees the latency even in dry blocks.
    if (latencyPort != nullptr)
        *latencyPort = static_cast<float>(latency);
    ScopedDenormalGuard denormalGuard;

    // The audio thread never waits. The attempt fails while save or restore holds the lock.
    if (!effectLock.tryLockForAudio())
    {
        // A state is being saved: play this block without the effect. The
        // ports keep their values, so the next block applies them.
        playDry(frames);
        writeMeters(true);
        return;
    }
    // Releases the lock on every return path below.
    AudioLockRelease release(effectLock);

    applyControlPorts();
    if (bypass)
    {
        playDry(frames);
        writeMeters(true);
        return;
    }

    float inputFrame[2] = {};
    float outputFrame[2] = {};
    for (uint32_t frame = 0; frame < frames; ++frame)
    {
        for (int c = 0; c < 2; ++c)
            inputFrame[c] = inputSample(c, frame);
        // One stereo frame in and one out, per sample. A missing input reads as 0.
        effect->processFrame(inputFrame, outputFrame, 2, 2);
        for (int c = 0; c < 2; ++c)
            if (audioOutput[c] != nullptr)
                audioOutput[c][frame] = outputFrame[c];
    }
    writeMeters(false);
}

void Lv2Plugin::applyControlPorts()
{
    // Values from the host are not trusted: NaN and infinities are ignored,
    // and setPlain limits the rest to the control's range.
    for (size_t position = 0; position < controlPorts.size(); ++position)
    {
        const float* port = controlPorts[position];
        // A control whose port value has not changed is skipped. A port resting at 0.7 calls
        // setPlain once, not on every block.
        if (port == nullptr || !std::isfinite(*port) || *port == appliedValues[position])
            continue;
        appliedValues[position] = *port;
        effect->setPlain(static_cast<int32_t>(position), *port);
    }
    if (enabledPort != nullptr && std::isfinite(*enabledPort) && *enabledPort != appliedEnabled)
    {
        appliedEnabled = *enabledPort;
        // Only a value above 0 enables processing. Zero or a negative value bypasses, and NaN was
        // already skipped above.
        bypass = !(*enabledPort > 0.0f);
    }
}

float Lv2Plugin::inputSample(int channel, uint32_t frame) const
{
    // Samples that are no audio (NaN, infinities) read as silence: one of
    // them would otherwise fill the filters' memory and every later output.
    const float sample = audioInput[channel] != nullptr ? audioInput[channel][frame] : 0.0f;
    // A NaN or infinite input reads as 0.0.
    return std::isfinite(sample) ? sample : 0.0f;
}

void Lv2Plugin::playDry(uint32_t frames)
{
    for (uint32_t frame = 0; frame < frames; ++frame)
        for (int c = 0; c < 2; ++c)
            if (audioOutput[c] != nullptr)
                audioOutput[c][frame] = inputSample(c, frame);
}

void Lv2Plugin::writeMeters(bool zero)
{
    for (size_t position = 0; position < meterPorts.size(); ++position)
    {
        if (meterPorts[position] == nullptr)
            continue;
        const ControlDescriptor* control = effect->getControl(static_cast<int32_t>(position));
        // With zero set, every connected meter port receives 0.0.
        const bool hasLevel = !zero && control != nullptr && control->meterSource != nullptr;
        *meterPorts[position] = hasLevel ? *control->meterSource : 0.0f;
    }
}

LV2_State_Status Lv2Plugin::save(LV2_State_Store_Function store, LV2_State_Handle handle)
{
    if (store == nullptr)
        return LV2_STATE_ERR_UNKNOWN;
    if (stateKey == 0)
        return LV2_STATE_ERR_NO_FEATURE;
    ByteStateSink sink;
    {
        // The lock is held only while serializing and is released before store is called, so run's
        // tryLock fails only for that span.
        EffectLockGuard guard(effectLock);
        if (!writeComponentState(sink, *effect, bypass, editorZoom))
            return LV2_STATE_ERR_UNKNOWN;
    }
    return store(handle, stateKey, sink.bytes.data(), sink.bytes.size(), chunkType,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Lv2Plugin::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    if (retrieve == nullptr)
        return LV2_STATE_ERR_UNKNOWN;
    if (stateKey == 0)
        return LV2_STATE_ERR_NO_FEATURE;
    size_t size = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    // The host supplies the size. Only the chunk type from the URID map is accepted.
    const void* bytes = retrieve(handle, stateKey, &size, &type, &flags);
    if (bytes == nullptr)
        return LV2_STATE_ERR_NO_PROPERTY;
    if (type != chunkType)
        return LV2_STATE_ERR_BAD_TYPE;

    // The whole state is read and checked first: a short one changes
    // nothing.
    ComponentState restored;
    ByteStateSource source(bytes, size);
    if (!readComponentState(source, *effect, restored))
        return LV2_STATE_ERR_UNKNOWN;

    // The lock is taken only after the state has been fully read and checked.
    EffectLockGuard guard(effectLock);
    restored.applyTo(*effect);
    bypass = restored.bypass;
    editorZoom = restored.editorZoom;
    // The applied values now hold the restored ones. A port reading the same value is not applied
    // again, while a port holding any other value replaces it on the next block.
    for (size_t position = 0; position < restored.values.size(); ++position)
        if (restored.present[position] && position < appliedValues.size())
            appliedValues[position] = restored.values[position];
    // This matches the port value bypass implies: bypass gives 0.0, processing gives 1.0.
    appliedEnabled = bypass ? 0.0f : 1.0f;
    return LV2_STATE_SUCCESS;
}
