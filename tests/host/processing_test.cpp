// SPDX-License-Identifier: GPL-3.0-or-later
// Buses, set-up and the process call as a DAW drives them.
#include "testhost.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace testhost;

namespace
{

// Stops at the first NaN or infinity in any channel.
bool allFinite(const Audio& audio)
{
    for (const auto& channel : audio)
        for (float x : channel)
            if (!std::isfinite(x))
                return false;
    return true;
}

// The sum of squares is kept in double, so thousands of small float terms do not lose precision.
double energy(const std::vector<float>& channel)
{
    double sum = 0.0;
    for (size_t i = 0; i < channel.size(); ++i)
        sum += static_cast<double>(channel[i]) * channel[i];
    return sum;
}

} // namespace

TEST(HostProcessing, OffersOneStereoPathAndAnEventInput)
{
    Plugin plugin;
    const struct
    {
        MediaType type;
        BusDirection direction;
        const char* name;
        int32 channels;
    } buses[] = {{kAudio, kOutput, "Audio Output", 2},
                 {kAudio, kInput, "AudioInput", 2},
                 {kEvent, kInput, "Event Input", 16}};
    // Each bus must be the single main bus of its kind and active by default; the event input has
    // 16 channels.
    for (const auto& bus : buses)
    {
        ASSERT_EQ(plugin.component->getBusCount(bus.type, bus.direction), 1) << bus.name;
        BusInfo info{};
        ASSERT_EQ(plugin.component->getBusInfo(bus.type, bus.direction, 0, info), kResultOk);
        EXPECT_EQ(ascii(info.name), bus.name);
        EXPECT_EQ(info.channelCount, bus.channels);
        EXPECT_EQ(info.busType, kMain);
        EXPECT_EQ(info.flags, static_cast<uint32>(BusInfo::kDefaultActive));
    }
    EXPECT_EQ(plugin.component->getBusCount(kEvent, kOutput), 0);

    SpeakerArrangement mono = SpeakerArr::kMono;
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    SpeakerArrangement surround = SpeakerArr::k51;
    SpeakerArrangement pair[2] = {SpeakerArr::kStereo, SpeakerArr::kStereo};
    // Only layouts with one input matching the output are accepted: mono to stereo, two inputs and
    // 5.1 are refused. The accepted cases run last with mono after stereo, so the output bus is
    // left mono, which the last lines check.
    const struct
    {
        SpeakerArrangement* inputs;
        int32 inputCount;
        SpeakerArrangement* outputs;
        tresult expected;
    } layouts[] = {
        {&mono, 1, &stereo, kResultFalse},       {pair, 2, &stereo, kResultFalse},
        {&surround, 1, &surround, kResultFalse}, {&stereo, 1, &stereo, kResultTrue},
        {&mono, 1, &mono, kResultTrue},
    };
    for (const auto& layout : layouts)
        EXPECT_EQ(plugin.processor->setBusArrangements(layout.inputs, layout.inputCount,
                                                       layout.outputs, 1),
                  layout.expected);
    SpeakerArrangement current = 0;
    ASSERT_EQ(plugin.processor->getBusArrangement(kOutput, 0, current), kResultTrue);
    EXPECT_EQ(current, SpeakerArr::kMono);
}

TEST(HostProcessing, ReportsNoLatencyAndTheTailAndRefusesDoubles)
{
    Plugin plugin;
    EXPECT_EQ(plugin.processor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(plugin.processor->canProcessSampleSize(kSample64), kResultFalse);
    // A set-up asking for 64-bit samples must be refused just as canProcessSampleSize refuses
    // them.
    ProcessSetup doubles{kRealtime, kSample64, 512, 48000.0};
    EXPECT_EQ(plugin.processor->setupProcessing(doubles), kResultFalse);

    EXPECT_EQ(plugin.processor->getLatencySamples(), 0u);
    // The tail is half a second at the active rate: 24000 at 48 kHz, and 22050 after activating
    // again at 44.1 kHz.
    plugin.activate(48000.0);
    EXPECT_EQ(plugin.processor->getTailSamples(), 24000u);
    plugin.activate(44100.0);
    EXPECT_EQ(plugin.processor->getTailSamples(), 22050u);
    EXPECT_EQ(plugin.processor->getLatencySamples(), 0u);
}

TEST(HostProcessing, AClicksResponsePeaksWithinItsFirst64Samples)
{
    Plugin plugin;
    plugin.activate();
    // A single 0.5 impulse at frame 0 of 2048 silent frames, fed in four blocks of 512.
    Audio click(2, std::vector<float>(2048, 0.0f));
    click[0][0] = click[1][0] = 0.5f;
    const Audio out = plugin.processInBlocks(click, 512);
    for (const auto& channel : out)
    {
        // Comparing magnitudes finds the largest sample of either sign; its distance from the
        // start must be under 64 frames and its size above 1e-3.
        const auto peak =
            std::max_element(channel.begin(), channel.end(),
                             [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        EXPECT_GT(std::fabs(*peak), 1e-3f);
        EXPECT_LT(peak - channel.begin(), 64);
    }
}

TEST(HostProcessing, ProcessesAudioThroughTheFuzz)
{
    Plugin plugin;
    plugin.activate();
    const Audio in = noise(2, 4096, 7, 0.2f);
    // 4096 frames in 16 blocks of 256; each channel's output must carry energy, not only be
    // finite.
    const Audio out = plugin.processInBlocks(in, 256);
    ASSERT_TRUE(allFinite(out));
    for (const auto& channel : out)
        EXPECT_GT(energy(channel), 1e-3);
}

// Where no control moves and no event is due, the effect takes the block as
// runs, stage by stage. It sounds as the same plug-in fed one frame per call
// (which never forms a run): across events that split a block, a block
// whose automation goes frame by frame, and blocks of every length.
TEST(HostProcessing, RunsSoundAsFrameByFrame)
{
    Plugin runs;
    Plugin frames;
    runs.activate();
    frames.activate();
    const Audio in = noise(2, 3000, 5, 0.3f);
    Audio outRuns(2);
    Audio outFrames(2);
    // Block lengths are 512, 512, 276, 1, 512, 512, 512 and 163; the one-frame block at 1300 gets
    // notes whose offsets all lie past its end.
    const size_t bounds[] = {0, 512, 1024, 1300, 1301, 1813, 2325, 2837, 3000};
    constexpr size_t kAutomated = 512;
    auto append = [](Audio& to, const Audio& block)
    {
        for (size_t c = 0; c < to.size(); ++c)
            to[c].insert(to[c].end(), block[c].begin(), block[c].end());
    };
    auto slice = [&](size_t from, size_t to)
    {
        Audio block;
        for (const auto& channel : in)
            block.emplace_back(channel.begin() + static_cast<long>(from),
                               channel.begin() + static_cast<long>(to));
        return block;
    };
    for (size_t b = 0; b + 1 < std::size(bounds); ++b)
    {
        EventList events;
        Event note{};
        note.type = Event::kNoteOnEvent;
        note.noteOn.pitch = 64;
        // The same notes go into every block, but only the block-wise plug-in gets them, so
        // matching outputs also require the notes not to alter the sound; offsets 100 and 101 cut
        // a block into short runs.
        for (int32 offset : {100, 101, 300})
        {
            note.sampleOffset = offset;
            events.events.push_back(note);
        }
        ParameterChanges changes;
        changes.add(0, 0.9, 0); // Gain
        BlockExtras extras;
        extras.events = &events;
        // The Gain change at offset 0 reaches the block-wise plug-in at the start of the block at
        // 512 and the frame-wise one at frame 512, the same moment.
        extras.changes = bounds[b] == kAutomated ? &changes : nullptr;
        append(outRuns, runs.process(slice(bounds[b], bounds[b + 1]), extras));
        // Each frame is processed as its own one-frame block with no events.
        for (size_t n = bounds[b]; n < bounds[b + 1]; ++n)
        {
            BlockExtras one;
            one.changes = n == kAutomated ? &changes : nullptr;
            append(outFrames, frames.process(slice(n, n + 1), one));
        }
    }
    double worst = 0.0;
    double peak = 0.0;
    for (size_t c = 0; c < 2; ++c)
        for (size_t n = 0; n < in[0].size(); ++n)
        {
            worst =
                std::max(worst, std::fabs(static_cast<double>(outRuns[c][n]) - outFrames[c][n]));
            peak = std::max(peak, std::fabs(static_cast<double>(outFrames[c][n])));
        }
    // The largest sample difference must be within 1e-5, and the peak above 1e-2 keeps two silent
    // outputs from passing.
    EXPECT_LE(worst, 1e-5);
    EXPECT_GT(peak, 1e-2);
}

TEST(HostProcessing, BypassPlaysTheInputAsItIs)
{
    Plugin plugin;
    plugin.activate();
    const Audio in = noise(2, 3072, 3);
    // Two blocks through the effect, then bypass from the third block on.
    Audio head = {{in[0].begin(), in[0].begin() + 2048}, {in[1].begin(), in[1].begin() + 2048}};
    // The first 2048 frames go through the effect in four blocks, so it has state of its own when
    // bypass comes on.
    plugin.processInBlocks(head, 512);
    Audio tail = {{in[0].begin() + 2048, in[0].end()}, {in[1].begin() + 2048, in[1].end()}};
    ParameterChanges changes;
    changes.add(kBypassId, 1.0);
    BlockExtras extras;
    extras.changes = &changes;
    // The change comes at the start of the one 1024-frame block, and every sample must equal the
    // input exactly, so there is no crossfade out of the effect's state.
    const Audio out = plugin.process(tail, extras);
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < out[c].size(); ++i)
            ASSERT_EQ(out[c][i], in[c][2048 + i]) << "channel " << c << " frame " << i;
}

TEST(HostProcessing, MissingInputChannelsReadAsSilence)
{
    Plugin plugin;
    plugin.activate();
    ParameterChanges changes;
    changes.add(kBypassId, 1.0);
    BlockExtras extras;
    extras.changes = &changes;
    extras.inputChannels = 1; // a stereo bus, but the host passes one channel
    const Audio in = noise(2, 2048, 5);
    // With bypass on, channel 0 passes unchanged and channel 1, which the host did not pass, must
    // come out as zeros.
    const Audio out = plugin.process(in, extras);
    for (size_t i = 0; i < out[0].size(); ++i)
    {
        ASSERT_EQ(out[0][i], in[0][i]) << i;
        ASSERT_EQ(out[1][i], 0.0f) << i;
    }

    // extras still points at changes, so replacing its contents turns bypass off for the next
    // block, which must also stay finite with one input channel.
    changes = ParameterChanges();
    changes.add(kBypassId, 0.0);
    EXPECT_TRUE(allFinite(plugin.process(in, extras)));
}

TEST(HostProcessing, ParameterChangesArriveWithAndWithoutAudio)
{
    Plugin plugin;
    plugin.activate();

    // A flush: no buffers, no samples, only changes.
    ParameterChanges flush;
    flush.add(6, 1.0); // Mids to its maximum
    ProcessData data;
    // A flush block has no samples and no buffers, but its changes must still be applied: Mids (6)
    // is read at byte 8 + 24 = 32.
    data.numSamples = 0;
    data.inputParameterChanges = &flush;
    ASSERT_EQ(plugin.processor->process(data), kResultOk);
    EXPECT_FLOAT_EQ(stateFloat(plugin.state(), 8 + 4 * 6), 1.0f);

    // Bypass and a control change in one block: both are applied. Each
    // control takes the value its parameter shows for the host's value.
    ParameterChanges changes;
    changes.add(kBypassId, 1.0);
    const ParamID controls[] = {0, 1, 5, 7, 8, 19, 22};
    for (ParamID id : controls)
        changes.add(id, 0.2, 0);
    for (ParamID id : controls)
        changes.add(id, 0.3, 100); // the block's last value counts
    changes.add(18, 0.3);
    BlockExtras extras;
    extras.changes = &changes;
    plugin.process(noise(2, 128), extras);
    const std::vector<char> state = plugin.state();
    // Byte 104 holds bypass, just after control 23's four bytes at 100 to 103.
    EXPECT_EQ(state[104], 1) << "bypass";
    for (ParamID id : controls)
    {
        // Each expected value is the controller's own plain value for 0.3, so the test fixes no
        // taper.
        const double shown = plugin.controller->normalizedParamToPlain(id, 0.3);
        EXPECT_NEAR(stateFloat(state, 8 + 4 * id), shown, 1e-5 * std::max(1.0, std::fabs(shown)))
            << "control " << id;
    }
    // TS_Type is stored as a whole number, compared with the plain value truncated by the cast.
    EXPECT_EQ(stateUint(state, 8 + 4 * 18),
              static_cast<uint32_t>(plugin.controller->normalizedParamToPlain(18, 0.3)));

    // Values a host should never send are not taken.
    ParameterChanges bad;
    // NaN for a control and for bypass must leave the state byte for byte as it was after the last
    // block.
    bad.add(6, std::numeric_limits<double>::quiet_NaN());
    bad.add(kBypassId, std::numeric_limits<double>::quiet_NaN());
    extras.changes = &bad;
    plugin.process(noise(2, 64), extras);
    EXPECT_EQ(plugin.state(), state);
}

TEST(HostProcessing, TakesEventsAndTransportInStride)
{
    Plugin plugin;
    plugin.activate();
    EventList events;
    Event note{};
    note.type = Event::kNoteOnEvent;
    note.noteOn.pitch = 60;
    note.noteOn.velocity = 1.0f;
    // Two notes share offset 3, one lies before the block and one past its 64 frames; a chord
    // event follows at offset 12.
    for (int32 offset : {3, 3, 10, -4, 500})
    {
        note.sampleOffset = offset;
        events.events.push_back(note);
    }
    static const char16_t packedTag[] = u"VOSKMIDI";
    Event chord{};
    chord.type = Event::kChordEvent;
    chord.sampleOffset = 12;
    chord.chord.root = 0;
    chord.chord.bassNote = 0xE0; // pitch bend
    chord.chord.mask = 0x7F;
    chord.chord.textLen = 0x7F;
    chord.chord.text = reinterpret_cast<const TChar*>(packedTag);
    events.events.push_back(chord);

    ProcessContext context{};
    // A project position past 2^32 samples, which does not fit in 32 bits.
    context.projectTimeSamples = (int64{1} << 32) + 5;
    context.tempo = 120.0;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
    context.sampleRate = 48000.0;
    ParameterChanges meters;
    BlockExtras extras;
    extras.events = &events;
    extras.context = &context;
    extras.outputChanges = &meters;
    EXPECT_TRUE(allFinite(plugin.process(noise(2, 64), extras)));
    // The fuzz has no meters to report.
    EXPECT_EQ(meters.getParameterCount(), 0);
}

TEST(HostProcessing, LeavesTheCallersFloatingPointModeAlone)
{
    constexpr unsigned kFlushModes = 0x8040; // flush-to-zero and denormals-are-zero
    // The low six bits record exceptions that have happened, not a mode.
    const auto controlBits = [] { return _mm_getcsr() & ~0x3Fu; };
    // Both the mode without the flush bits and the mode with them are tried, each with a new
    // plug-in created while it is set.
    const unsigned original = _mm_getcsr();
    for (const unsigned mode : {original & ~kFlushModes, original | kFlushModes})
    {
        _mm_setcsr(mode);
        Plugin plugin;
        // Control bits are compared after creation and after processing, so the plug-in must
        // restore any mode it changes before returning.
        EXPECT_EQ(controlBits(), mode & ~0x3Fu) << "creating and initializing";
        plugin.activate();
        plugin.process(noise(2, 256));
        EXPECT_EQ(controlBits(), mode & ~0x3Fu) << "processing";
    }
    // The original register is restored so later tests run in the mode they started in.
    _mm_setcsr(original);
}
