// SPDX-License-Identifier: GPL-3.0-or-later
// Program changes and state restores on one thread while another processes
// audio, as hosts do from their user-interface and audio threads. Run under
// ThreadSanitizer: any unsynchronised access to the effect is reported.
#include "vst3/processor.h"
#include "vst3/processorids.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::Duzi2ZAZ3;

namespace
{

// One automated parameter with one point per block.
class OneChange : public IParameterChanges, public IParamValueQueue
{
public:
    // The parameter the single queue carries, and the value of its one point. The audio loop
    // changes value before every block.
    ParamID id = 6;
    ParamValue value = 0.5;

    int32 PLUGIN_API getParameterCount() override { return 1; }
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
    {
        // The object is its own queue, so index 0 hands back this.
        return index == 0 ? this : nullptr;
    }
    // The changes are read-only: adding a queue or a point fails.
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID&, int32&) override
    {
        return nullptr;
    }
    ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return 1; }
    tresult PLUGIN_API getPoint(int32 index, int32& offset, ParamValue& v) override
    {
        if (index != 0)
            return kResultFalse;
        // The point sits at offset 0, so each block's change applies from its first sample.
        offset = 0;
        v = value;
        return kResultOk;
    }
    tresult PLUGIN_API addPoint(int32, ParamValue, int32&) override { return kResultFalse; }
    tresult PLUGIN_API queryInterface(const TUID, void**) override { return kNoInterface; }
    // The object lives on the stack for the whole test, so its reference count is fixed and it
    // answers no interface queries.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// Copies the component's saved state bytes. The UI thread also calls this and drops the result, so
// saves run beside processing.
std::vector<char> stateOf(IComponent* component)
{
    MemoryStream stream;
    EXPECT_EQ(component->getState(&stream), kResultOk);
    return std::vector<char>(stream.getData(), stream.getData() + stream.getSize());
}

} // namespace

TEST(Concurrency, ProgramChangesAndStateRestoresDuringProcessing)
{
    // The one object answers as processor, component and edit controller. All three pointers are
    // used on it.
    FUnknown* created = Processor::createInstance(nullptr);
    ASSERT_NE(created, nullptr);
    auto* processor = static_cast<IAudioProcessor*>(created);
    IComponent* component = nullptr;
    IEditController* controller = nullptr;
    ASSERT_EQ(processor->queryInterface(IComponent::iid, reinterpret_cast<void**>(&component)),
              kResultOk);
    ASSERT_EQ(
        processor->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller)),
        kResultOk);
    ASSERT_EQ(component->initialize(nullptr), kResultOk);
    constexpr size_t kBlock = 64;
    ProcessSetup setup{kRealtime, kSample32, static_cast<int32>(kBlock), 48000.0};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(component->setActive(true), kResultOk);

    // Two states to alternate between: the defaults and a preset.
    const std::vector<char> defaults = stateOf(component);
    // A program change through the presets parameter. Its state is taken as the second state to
    // restore.
    controller->setParamNormalized(kPresetsParamId, 11.0 / 15.0);
    const std::vector<char> boosted = stateOf(component);

    std::atomic<bool> audioDone{false};
    std::atomic<int> uiRounds{0};
    std::thread ui(
        [&]
        {
            // Each round performs a program change, a restore of one of the two states
            // alternately, and a save. It ends only once the audio loop stops.
            for (int round = 0; !audioDone.load(); ++round)
            {
                // round % 16 divided by 15 walks the normalized values 0, 1/15 … 1 in turn.
                controller->setParamNormalized(kPresetsParamId, (round % 16) / 15.0);
                const std::vector<char>& bytes = round % 2 == 0 ? defaults : boosted;
                MemoryStream stream(const_cast<char*>(bytes.data()),
                                    static_cast<TSize>(bytes.size()));
                EXPECT_EQ(component->setState(&stream), kResultOk);
                stateOf(component);
                uiRounds.fetch_add(1);
                // A user-interface thread does other work between such calls.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });

    // The fixed seed makes the input reproducible. How blocks interleave with the UI thread's
    // calls is not.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> sample(-0.8f, 0.8f);
    std::vector<float> in[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    std::vector<float> out[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    float* inPointers[2] = {in[0].data(), in[1].data()};
    float* outPointers[2] = {out[0].data(), out[1].data()};
    AudioBusBuffers inBus{};
    inBus.numChannels = 2;
    inBus.channelBuffers32 = inPointers;
    AudioBusBuffers outBus{};
    outBus.numChannels = 2;
    outBus.channelBuffers32 = outPointers;
    OneChange automation;
    ProcessData data;
    data.numSamples = static_cast<int32>(kBlock);
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = &automation;

    // Keep processing until the other thread has been through many rounds.
    // A block that differs from the delayed input went through the effect;
    // the others were played dry while the effect was being changed.
    const size_t latency = processor->getLatencySamples();
    std::vector<float> recent(4096); // the last input samples of channel 0
    size_t frames = 0;
    int nonFinite = 0;
    int effectBlocks = 0;
    constexpr int kRounds = 20;
    // Processing runs for at least 1000 blocks and keeps going until the UI thread has done
    // kRounds rounds, so the two threads overlap.
    for (int block = 0; block < 1000 || uiRounds.load() < kRounds; ++block)
    {
        for (auto& channel : in)
            for (float& x : channel)
                x = sample(random);
        // The automated value steps through 0, 1/9 … 1 over each ten blocks.
        automation.value = (block % 10) / 9.0;
        ASSERT_EQ(processor->process(data), kResultOk);
        bool dry = true;
        for (size_t i = 0; i < kBlock; ++i, ++frames)
        {
            // Channel 0's input goes into a ring buffer of 4096 samples. The delayed lookup is
            // right only while the latency stays below that.
            recent[frames % recent.size()] = in[0][i];
            // Until latency frames have passed, a dry output is silence.
            const float delayed =
                frames >= latency ? recent[(frames - latency) % recent.size()] : 0.0f;
            // The comparison is exact. A block counts as dry only if every sample equals the
            // delayed input.
            dry = dry && out[0][i] == delayed;
            for (const auto& channel : out)
                nonFinite += std::isfinite(channel[i]) ? 0 : 1;
        }
        // Blocks that differ from the delayed input went through the effect.
        effectBlocks += dry ? 0 : 1;
    }
    audioDone.store(true);
    ui.join();

    EXPECT_EQ(nonFinite, 0);
    EXPECT_GE(uiRounds.load(), kRounds);
    // At least one block went through the effect, so the checks above did not pass merely because
    // every block played dry.
    EXPECT_GT(effectBlocks, 0);
    component->setActive(false);
    component->terminate();
    controller->release();
    component->release();
    // Once the controller and component references are released, the processor's own release drops
    // the last reference to 0.
    EXPECT_EQ(processor->release(), 0u);
}
