// SPDX-License-Identifier: GPL-3.0-or-later
// Automation and events: blocks of any size with hostile parameter queues,
// events of every type with absurd fields, a hostile transport and input
// samples, and program changes to values outside 0..1. The output stays
// finite and written.
#include "fuzzsupport.h"

#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <limits>

namespace
{

using namespace fuzz;
using testhost::Plugin;

// A queue that claims points it cannot deliver.
class LyingQueue : public IParamValueQueue
{
public:
    explicit LyingQueue(ParamID id) : id(id) {}
    ParamID PLUGIN_API getParameterId() override { return id; }
    // getPointCount reports INT32_MAX points while getPoint refuses every index with kResultFalse,
    // so the processor is told of points that it can never read.
    int32 PLUGIN_API getPointCount() override { return INT32_MAX; }
    tresult PLUGIN_API getPoint(int32, int32&, ParamValue&) override { return kResultFalse; }
    tresult PLUGIN_API addPoint(int32, ParamValue, int32&) override { return kResultFalse; }
    tresult PLUGIN_API queryInterface(const TUID, void**) override { return kNoInterface; }
    // addRef and release return a constant 1 and never delete, because each queue lives by value
    // in a HostileChanges vector and must not be freed through the interface.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    ParamID id;
};

// A block's parameter changes, some of them queues that lie.
class HostileChanges : public IParameterChanges
{
public:
    // getParameterData indexes queues first, then liars, then one trailing null entry when
    // nullEntry is set.
    std::vector<orvex::test::ValueQueue> queues;
    std::vector<LyingQueue> liars;

    int32 PLUGIN_API getParameterCount() override
    {
        // With 3 queues, 1 liar and nullEntry set this reports 5, and index 4 yields nullptr.
        return static_cast<int32>(queues.size() + liars.size()) + (nullEntry ? 1 : 0);
    }
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
    {
        if (index < 0)
            return nullptr;
        const size_t k = static_cast<size_t>(index);
        if (k < queues.size())
            return &queues[k];
        // k is at least queues.size() here, so the unsigned subtraction cannot wrap; with 3
        // queues, index 3 gives liars[0] and index 4 falls through to nullptr.
        if (k - queues.size() < liars.size())
            return &liars[k - queues.size()];
        return nullptr; // the null entry
    }
    // Any attempt to add a parameter to the input changes gets nullptr.
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID&, int32&) override
    {
        return nullptr;
    }
    tresult PLUGIN_API queryInterface(const TUID, void**) override { return kNoInterface; }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    // nullEntry adds one index past the liars at which getParameterData answers nullptr.
    bool nullEntry = false;
};

// Builds one event whose type, bus, sample offset and musical position may each be out of range;
// frames only bounds the ordinary sample offsets.
Event randomEvent(std::mt19937& random, int32 frames)
{
    // Both strings are static, so the chord text pointers stay valid after this function returns
    // and while the processor reads the event.
    static const char16_t packed[] = u"VOSKMIDI";
    static const char16_t other[] = u"VOSK";
    Event event{};
    // Nine SDK event types plus three further numbers, twelve entries in all, matching the
    // random() % 12 below.
    static const uint16 types[] = {Event::kNoteOnEvent,
                                   Event::kNoteOffEvent,
                                   Event::kDataEvent,
                                   Event::kPolyPressureEvent,
                                   Event::kNoteExpressionValueEvent,
                                   Event::kNoteExpressionTextEvent,
                                   Event::kChordEvent,
                                   Event::kScaleEvent,
                                   Event::kLegacyMIDICCOutEvent,
                                   8,
                                   255,
                                   0xFFFF};
    // One event in four gets any 16-bit type; the rest pick from the table.
    event.type = random() % 4 == 0 ? static_cast<uint16>(random()) : types[random() % 12];
    event.busIndex = random() % 4 == 0 ? hostileInt(random) : 0;
    // Ordinary offsets lie in 0..frames inclusive: with frames 64 this is random() % 65, so 64
    // itself can occur, and with frames 0 the offset is always 0.
    event.sampleOffset = random() % 4 == 0
                             ? hostileInt(random)
                             : static_cast<int32>(random() % static_cast<uint32>(frames + 1));
    event.ppqPosition = hostileValue(random);
    switch (event.type)
    {
    case Event::kNoteOnEvent:
    case Event::kNoteOffEvent:
    case Event::kPolyPressureEvent:
        // The note events share their leading fields: channel, pitch, then a
        // float (velocity or pressure).
        event.noteOn.channel = static_cast<int16>(hostileInt(random));
        event.noteOn.pitch = static_cast<int16>(hostileInt(random));
        event.noteOn.velocity = static_cast<float>(hostileValue(random));
        event.noteOn.noteId = hostileInt(random);
        // tuning is written through the noteOff member, so the same event carries fields from both
        // note structs.
        event.noteOff.tuning = static_cast<float>(hostileValue(random));
        break;
    case Event::kChordEvent:
        event.chord.root = static_cast<int16>(hostileInt(random));
        // Half the time the bass note lies in 0xE0..0xFF, otherwise it is any hostile integer
        // truncated to int16.
        event.chord.bassNote =
            static_cast<int16>(random() % 2 == 0 ? 0xE0 + random() % 0x20 : hostileInt(random));
        event.chord.mask = static_cast<int16>(hostileInt(random));
        event.chord.textLen = static_cast<uint16>(hostileInt(random));
        // One chord in three has null text; the others point at one of the two strings, with
        // textLen drawn independently of their length.
        event.chord.text = random() % 3 == 0   ? nullptr
                           : random() % 2 == 0 ? reinterpret_cast<const TChar*>(packed)
                                               : reinterpret_cast<const TChar*>(other);
        break;
    case Event::kDataEvent:
        event.data.size = static_cast<uint32>(hostileInt(random));
        event.data.type = static_cast<uint32>(hostileInt(random));
        // bytes stays null while size may be anything, including nonzero.
        event.data.bytes = nullptr;
        break;
    default:
        break;
    }
    return event;
}

TEST(AutomationFuzz, HostileQueuesEventsAndBlocks)
{
    Plugin plugin;
    // Activated at 48000 Hz with a maximum block of 512, so blocks of up to 2047 frames below
    // exceed what was announced.
    plugin.activate(48000.0, 512);
    // Reported parameters are read once; the queues below draw their IDs from this list.
    const auto infos = reportedParameters(plugin.controller);
    std::mt19937 random(seed());
    Budget budget(600);
    while (budget.next())
    {
        // Blocks of any size, now and then longer than announced.
        const int32 frames = random() % 10 == 0 ? static_cast<int32>(random() % 2048)
                                                : static_cast<int32>(random() % 160);
        // Input gets uniform noise in -1..1, so the written-output check does not rest on a zero
        // fill.
        Block block(2, frames, 0.0f);
        for (auto& channel : block.in)
            for (float& x : channel)
                x = std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);

        HostileChanges changes;
        for (uint32_t queues = random() % 6; queues > 0; --queues)
        {
            // Nine queues in ten target a reported parameter, the rest any random ID.
            const ParamID id = random() % 10 != 0 ? infos[random() % infos.size()].id
                                                  : static_cast<ParamID>(random());
            // One queue in ten becomes a liar that carries no points.
            if (random() % 10 == 0)
            {
                changes.liars.emplace_back(id);
                continue;
            }
            orvex::test::ValueQueue queue(id);
            // Each queue holds up to four points; one offset in five is a hostile integer, and
            // every value comes from hostileValue, so NaN, infinity and values outside 0..1 reach
            // the processor.
            for (uint32_t points = random() % 5; points > 0; --points)
                queue.points.emplace_back(
                    random() % 5 == 0
                        ? hostileInt(random)
                        : static_cast<int32>(random() % static_cast<uint32_t>(frames + 1)),
                    hostileValue(random));
            changes.queues.push_back(std::move(queue));
        }
        changes.nullEntry = random() % 10 == 0;
        // changes lives on the stack for this round only; the pointer is used just by the process
        // call below.
        block.data.inputParameterChanges = &changes;

        orvex::test::EventList events;
        for (uint32_t count = random() % 6; count > 0; --count)
            events.events.push_back(randomEvent(random, frames));
        // One round in five passes null input events even though events were generated.
        block.data.inputEvents = random() % 5 != 0 ? &events : nullptr;

        ProcessContext context{};
        // Two 32-bit draws form a 64-bit position; the first draw's top bit lands in the sign bit,
        // so the position can be negative.
        context.projectTimeSamples = (static_cast<int64>(random()) << 32) | random();
        context.sampleRate = hostileValue(random);
        context.tempo = hostileValue(random);
        context.timeSigNumerator = hostileInt(random);
        context.timeSigDenominator = hostileInt(random);
        context.projectTimeMusic = hostileValue(random);
        // state is any bit pattern, so the context's validity flags may claim fields that hold
        // hostile values.
        context.state = static_cast<uint32>(random());
        block.data.processContext = random() % 3 != 0 ? &context : nullptr;

        orvex::test::EventList unusedOutputs;
        testhost::ParameterChanges outputChanges;
        // Output parameter changes are absent half the time, while output events are always
        // supplied.
        block.data.outputParameterChanges = random() % 2 == 0 ? &outputChanges : nullptr;
        block.data.outputEvents = &unusedOutputs;

        ASSERT_EQ(plugin.processor->process(block.data), kResultOk);
        // budget.done() names the failing round, which reproduces under the same seed.
        ASSERT_TRUE(block.writtenAndFinite()) << "round " << budget.done();
    }
}

TEST(AutomationFuzz, HostileInputSamplesLeaveTheEffectWorking)
{
    Plugin plugin;
    plugin.activate(48000.0, 256);
    std::mt19937 random(seed());
    std::vector<double> inputs = hostileValues();
    // The table is extended with magnitudes near the float limit and beyond the usual sample
    // range.
    inputs.insert(inputs.end(), {3.4e38, -3.4e38, 1e30, 1e20});
    for (double value : inputs)
    {
        Block hostile(2, 64, static_cast<float>(value));
        // One random left-channel sample is replaced by another hostile value, so a block mixes
        // the constant with a single spike.
        hostile.in[0][random() % 64] = static_cast<float>(hostileValue(random));
        ASSERT_EQ(plugin.processor->process(hostile.data), kResultOk);
        ASSERT_TRUE(hostile.writtenAndFinite()) << "input " << value;
        // Once the host sends ordinary audio again, ordinary audio comes out
        // (over more than the latency, so the hostile block has passed).
        for (int round = 0; round < 6; ++round)
        {
            // Six blocks of 256 frames are 1536 samples, 32 ms at 48 kHz, all of which must be
            // written and finite.
            Block ordinary(2, 256, 0.1f);
            ASSERT_EQ(plugin.processor->process(ordinary.data), kResultOk);
            ASSERT_TRUE(ordinary.writtenAndFinite()) << "after input " << value;
        }
    }
}

TEST(AutomationFuzz, ProgramChangesOutsideTheListShowWhatPlays)
{
    Plugin plugin;
    const ParamID presets = testhost::kPresetsId;
    // Program list 0 is read once; its programCount sets the expected program for out-of-range
    // values.
    const ProgramListInfo list = [&]
    {
        ProgramListInfo info{};
        plugin.units->getProgramListInfo(0, info);
        return info;
    }();
    // At least two programs are needed so that other below always differs from the expected
    // program.
    ASSERT_GT(list.programCount, 1);
    // Found before: -0.5 and 1e9 showed program 0 or the last while the
    // effect kept the program it had.
    const struct
    {
        double value;
        int32 program;
    } cases[] = {
        {-0.5, 0}, {1e9, list.programCount - 1}, {-1e300, 0}, {2.0, list.programCount - 1}};
    for (const auto& [value, program] : cases)
    {
        // Start from another program, so that keeping it would show.
        const int32 other = program == 0 ? list.programCount - 1 : 0;
        plugin.controller->setParamNormalized(
            presets, plugin.controller->plainParamToNormalized(presets, other));
        const std::vector<char> otherState = plugin.state();
        plugin.controller->setParamNormalized(
            presets, plugin.controller->plainParamToNormalized(presets, program));
        const std::vector<char> expected = plugin.state();
        // The two programs must give different states, otherwise the final state check could pass
        // while the old program stayed.
        ASSERT_NE(expected, otherState);

        plugin.controller->setParamNormalized(
            presets, plugin.controller->plainParamToNormalized(presets, other));
        // The raw out-of-range value is set directly, bypassing plainParamToNormalized, after
        // starting from the other program.
        plugin.controller->setParamNormalized(presets, value);
        EXPECT_EQ(plugin.controller->normalizedParamToPlain(
                      presets, plugin.controller->getParamNormalized(presets)),
                  program)
            << value;
        EXPECT_EQ(plugin.state(), expected)
            << "the effect plays another program than shown, " << value;
    }
    // NaN must be refused outright rather than mapped to a program.
    EXPECT_EQ(plugin.controller->setParamNormalized(presets, std::nan("")), kInvalidArgument);
}

} // namespace
