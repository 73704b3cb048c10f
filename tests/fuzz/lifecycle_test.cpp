// SPDX-License-Identifier: GPL-3.0-or-later
// Set-up and lifecycle: initialize, terminate, setActive, setupProcessing and
// process in every order, twice, with set-ups the plug-in cannot serve and
// process calls that do not match the set-up.
#include "fuzzsupport.h"

#include <limits>

namespace
{

using namespace fuzz;
using testhost::Plugin;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A plugin without the unit interface counts as 0 units, so the comparisons below still hold.
int32 unitCount(Plugin& plugin)
{
    return plugin.units != nullptr ? plugin.units->getUnitCount() : 0;
}

TEST(LifecycleFuzz, RepeatedInitializeLeavesOneSetOfParameters)
{
    Plugin plugin;
    // Baseline counts are taken from the Plugin's own set-up; every later initialize must
    // reproduce them.
    const int32 parameters = plugin.controller->getParameterCount();
    const int32 units = unitCount(plugin);
    // Found before: a second initialize registered every parameter again
    // (the SDK refuses it only when the first one brought a host context).
    plugin.component->initialize(&plugin.host);
    plugin.component->terminate();
    // Two initializes without a context follow each other with no terminate between, then one with
    // the host; each must leave the counts unchanged.
    for (FUnknown* context : {static_cast<FUnknown*>(nullptr), static_cast<FUnknown*>(nullptr),
                              static_cast<FUnknown*>(&plugin.host)})
    {
        plugin.component->initialize(context);
        EXPECT_EQ(plugin.controller->getParameterCount(), parameters);
        EXPECT_EQ(unitCount(plugin), units);
    }

    for (int cycle = 0; cycle < 2; ++cycle)
    {
        // terminate is called twice in a row, so a second terminate must be harmless before the
        // next initialize.
        plugin.component->terminate();
        plugin.component->terminate();
        EXPECT_EQ(plugin.component->initialize(&plugin.host), kResultOk);
        EXPECT_EQ(plugin.controller->getParameterCount(), parameters);
        EXPECT_EQ(unitCount(plugin), units);
        plugin.activate();
        Block block(2, 64);
        EXPECT_EQ(plugin.processor->process(block.data), kResultOk);
        // Each cycle must end in a 64-frame block written in full.
        EXPECT_TRUE(block.writtenAndFinite());
        plugin.component->setActive(false);
    }
}

TEST(LifecycleFuzz, UnservableSetupsAreRefusedAndTheLastOneKept)
{
    Plugin plugin;
    plugin.activate(48000.0, 256);
    plugin.component->setActive(false);
    // The tail computed at 48000 Hz; every refused setup below must leave it unchanged.
    const uint32 tail = plugin.processor->getTailSamples();
    // Found before: a block size of 2^31 - 1 was accepted and allocated for;
    // rates of 0, NaN, infinity or 1e300 were accepted and the tail computed
    // from them.
    const struct
    {
        int32 sampleSize;
        int32 maxBlock;
        double rate;
    } refused[] = {
        {kSample32, INT32_MAX, 48000.0}, {kSample32, 0, 48000.0},    {kSample32, -1, 48000.0},
        {kSample32, INT32_MIN, 48000.0}, {kSample32, 256, 0.0},      {kSample32, 256, -48000.0},
        {kSample32, 256, kNaN},          {kSample32, 256, kInf},     {kSample32, 256, -kInf},
        {kSample32, 256, 1e300},         {kSample32, 256, 768001.0}, {kSample32, 256, 1e-300},
        {kSample64, 256, 48000.0},       {7, 256, 48000.0}};
    // Fourteen setups, each with exactly one bad field: block size, rate or sample size.
    for (const auto& [size, maxBlock, rate] : refused)
    {
        ProcessSetup setup{kRealtime, size, maxBlock, rate};
        EXPECT_EQ(plugin.processor->setupProcessing(setup), kResultFalse)
            << size << " " << maxBlock << " " << rate;
        EXPECT_EQ(plugin.processor->getTailSamples(), tail) << rate;
    }
    // After all refusals the instance still runs on the last accepted setup, so a 256-frame block
    // must be written in full.
    ASSERT_EQ(plugin.component->setActive(true), kResultOk);
    Block block(2, 256);
    EXPECT_EQ(plugin.processor->process(block.data), kResultOk);
    EXPECT_TRUE(block.writtenAndFinite());

    // 1 << 20 frames at 768000 Hz is accepted, while 768001 Hz in the table above is refused,
    // fixing the upper rate at 768000.
    ProcessSetup highest{kRealtime, kSample32, 1 << 20, 768000.0};
    // Deactivating first, because setupProcessing here is called only while inactive.
    plugin.component->setActive(false);
    EXPECT_EQ(plugin.processor->setupProcessing(highest), kResultOk);
}

TEST(LifecycleFuzz, ProcessCallsThatCannotRunAnswerWithoutGarbage)
{
    Plugin plugin;
    plugin.activate();

    // Found before: 64-bit buffers after 64-bit was refused were treated as
    // 32-bit and half written.
    Block wide(2, 64);
    // A 32-bit block relabelled as 64-bit must be refused and every output sample left at
    // kUnwritten.
    wide.data.symbolicSampleSize = kSample64;
    EXPECT_EQ(plugin.processor->process(wide.data), kResultFalse);
    EXPECT_TRUE(wide.untouched());

    // Found before: without input buffers the output kept what it held. The
    // effect runs on silence, so a loud block's tail still plays.
    Block loud(2, 512);
    loud.in = testhost::noise(2, 512, seed(), 0.9f);
    // The pointer arrays are rebuilt because assigning to loud.in replaced the vectors that the
    // old data pointers referred to.
    loud.inPointers = {loud.in[0].data(), loud.in[1].data()};
    loud.inBus.channelBuffers32 = loud.inPointers.data();
    ASSERT_EQ(plugin.processor->process(loud.data), kResultOk);
    bool tailHeard = false;
    // Eight blocks of 256 frames, 2048 in all, with numInputs 0, alternating a null inputs pointer
    // with a bus pointer that still has channels.
    for (int round = 0; round < 8; ++round)
    {
        Block noInputs(2, 256);
        noInputs.data.numInputs = 0;
        noInputs.data.inputs = round % 2 == 0 ? nullptr : &noInputs.inBus;
        EXPECT_EQ(plugin.processor->process(noInputs.data), kResultOk);
        EXPECT_TRUE(noInputs.writtenAndFinite());
        // Only one nonsilent block is needed to show the loud block's tail.
        tailHeard = tailHeard || !noInputs.silent();
    }
    EXPECT_TRUE(tailHeard);

    // Found before: before initialize and after terminate the output kept
    // what it held; it is silence.
    plugin.component->setActive(false);
    plugin.component->terminate();
    Block afterTerminate(2, 64);
    // The return value is not checked here; only the silence of the output is.
    plugin.processor->process(afterTerminate.data);
    EXPECT_TRUE(afterTerminate.silent());

    TUID cid;
    testhost::pluginClassId(cid);
    IPluginFactory* factory = testhost::Module::get().getFactory();
    void* object = nullptr;
    // An instance made straight from the factory, never initialized, must also leave silence.
    ASSERT_EQ(factory->createInstance(cid, IAudioProcessor::iid, &object), kResultOk);
    factory->release();
    auto* fresh = static_cast<IAudioProcessor*>(object);
    Block beforeInitialize(2, 64);
    fresh->process(beforeInitialize.data);
    EXPECT_TRUE(beforeInitialize.silent());
    fresh->release();
}

// One step of a host that calls anything in any order.
void randomStep(Plugin& plugin, std::mt19937& random, int32 parameters)
{
    // Eleven branches: initialize, terminate, setActive twice as often, setup, setProcessing,
    // buses, units, and the default process branch for three of the eleven.
    switch (random() % 11)
    {
    case 0:
        plugin.component->initialize(random() % 2 == 0 ? &plugin.host : nullptr);
        // Whatever state the instance is in, an initialize must keep the parameter count fixed.
        EXPECT_EQ(plugin.controller->getParameterCount(), parameters);
        break;
    case 1:
        plugin.component->terminate();
        break;
    case 2:
    case 3:
        plugin.component->setActive(random() % 2 == 0);
        break;
    case 4:
    {
        const double rates[] = {44100.0, 48000.0, 96000.0, 8000.0, 768000.0};
        // Process mode is 0..2; one setup in three requests sample size 1 rather than kSample32,
        // and block size and rate are hostile one time in three each.
        ProcessSetup setup{static_cast<int32>(random() % 3), random() % 3 == 0 ? 1 : kSample32,
                           random() % 3 == 0 ? hostileInt(random)
                                             : static_cast<int32>(1 + random() % 1024),
                           random() % 3 == 0 ? hostileValue(random) : rates[random() % 5]};
        plugin.processor->setupProcessing(setup);
        break;
    }
    case 5:
        plugin.processor->setProcessing(random() % 2 == 0);
        break;
    case 6:
    {
        // Bus layouts and bus switches of any kind, most of them refused.
        SpeakerArrangement layouts[2] = {
            random() % 2 == 0 ? SpeakerArr::kMono : SpeakerArr::kStereo,
            random() % 4 == 0 ? static_cast<SpeakerArrangement>(random()) : SpeakerArr::kStereo};
        SpeakerArrangement output = random() % 2 == 0 ? layouts[0] : SpeakerArr::kStereo;
        // hostileInt % 3 keeps the sign in C++, so the input count lies in -2..2 one time in four.
        const int32 inputs = random() % 4 == 0 ? hostileInt(random) % 3 : 1;
        plugin.processor->setBusArrangements(layouts, inputs, &output, random() % 4 == 0 ? 0 : 1);
        // Media type and direction also fall in -2..2, with any bus index.
        plugin.component->activateBus(static_cast<MediaType>(hostileInt(random) % 3),
                                      static_cast<BusDirection>(hostileInt(random) % 3),
                                      hostileInt(random), random() % 2 == 0);
        BusInfo info{};
        plugin.component->getBusInfo(kAudio, kInput, hostileInt(random), info);
        break;
    }
    case 7:
    {
        // Questions about units, programs and MIDI mapping with any index.
        UnitInfo unit{};
        plugin.units->getUnitInfo(hostileInt(random), unit);
        ProgramListInfo list{};
        plugin.units->getProgramListInfo(hostileInt(random), list);
        String128 name{};
        plugin.units->getProgramName(random() % 2 == 0 ? testhost::kPresetsId
                                                       : static_cast<ProgramListID>(random()),
                                     hostileInt(random), name);
        plugin.units->getProgramInfo(hostileInt(random), hostileInt(random), "name", name);
        plugin.units->selectUnit(hostileInt(random));
        ParamID mapped = 0;
        plugin.midiMapping->getMidiControllerAssignment(
            hostileInt(random) % 3, static_cast<int16>(hostileInt(random)),
            static_cast<CtrlNumber>(hostileInt(random)), mapped);
        break;
    }
    default:
    {
        // One block in eight has zero frames, the rest 0..299, on one or two channels.
        const int32 frames = random() % 8 == 0 ? 0 : static_cast<int32>(random() % 300);
        Block block(static_cast<int32>(1 + random() % 2), frames, 0.3f);
        if (random() % 6 == 0)
            block.data.numInputs = 0;
        if (random() % 8 == 0)
            block.data.numOutputs = 0;
        plugin.processor->process(block.data);
        // Only finiteness is required, since the call may be refused and leave kUnwritten, which
        // is finite.
        for (const auto& channel : block.out)
            for (float x : channel)
                ASSERT_TRUE(std::isfinite(x));
        break;
    }
    }
}

TEST(LifecycleFuzz, AnyOrderOfCallsEndsInAWorkingInstance)
{
    std::mt19937 random(seed());
    // A fresh reference instance gives the parameter and unit counts that every fuzzed instance
    // must end with.
    Plugin reference;
    const int32 parameters = reference.controller->getParameterCount();
    const int32 units = unitCount(reference);
    // Forty rounds, each a new instance put through thirty random steps.
    Budget budget(40);
    while (budget.next())
    {
        Plugin plugin;
        for (int step = 0; step < 30; ++step)
            randomStep(plugin, random, parameters);
        // A deactivate, terminate and initialize sequence from any prior state must bring the
        // instance back to full working order.
        plugin.component->setActive(false);
        plugin.component->terminate();
        ASSERT_EQ(plugin.component->initialize(&plugin.host), kResultOk);
        EXPECT_EQ(plugin.controller->getParameterCount(), parameters);
        EXPECT_EQ(unitCount(plugin), units);
        plugin.activate();
        Block block(2, 128);
        EXPECT_EQ(plugin.processor->process(block.data), kResultOk);
        EXPECT_TRUE(block.writtenAndFinite());
    }
}

} // namespace
