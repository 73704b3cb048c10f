// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/quarnel.h"

#include "framework/imidieventlist.h"
#include "tests/uniformnoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace
{

using namespace QuarnelControl;

constexpr int32_t kRate = 48000;

// Opens the effect's processing objects to the tests.
class QuarnelProbe : public CQuarnel
{
public:
    using CQuarnel::Channel;
    using CQuarnel::channels;
    using CQuarnel::stageGain1;
    using CQuarnel::stageGain2;
    using CQuarnel::stageGain3;
    using CQuarnel::stageGain4;

    // Sets the rate before initAfterCreate and prepare, so both already run at kRate and every
    // probe starts from the same prepared state before any test touches its channels.
    QuarnelProbe()
    {
        sampleRate = kRate;
        initAfterCreate();
        prepare();
    }
};

// Indexes a channel's six zero-latency filters; kKinds sizes the arrays keyed by it, so this order
// must match kKindNames, the array in filterOf and the expected array in the designs test.
enum Kind
{
    ToneStack,
    GainStage,
    InputStage,
    InterStageA,
    InterStageB,
    VolumeStage,
    kKinds
};

const char* const kKindNames[kKinds] = {"tone stack",    "gain stage",    "input stage",
                                        "inter-stage A", "inter-stage B", "volume stage"};

// Picks the filter with the given role from a local pointer array; an index outside 0..kKinds-1
// reads past that array, so callers pass only Kind values.
CZeroLatencyFilter& filterOf(QuarnelProbe::Channel& channel, int kind)
{
    CZeroLatencyFilter* filters[kKinds] = {&channel.toneStack,  &channel.gsFilter,
                                           &channel.inFilter,   &channel.isdFilterA,
                                           &channel.isdFilterB, &channel.volumeFilter};
    return *filters[kind];
}

// Copies the taps into a vector so that vector equality compares both the length and every tap
// exactly.
std::vector<double> tapsOf(const CCircuitFilter& filter)
{
    return {filter.getTaps(), filter.getTaps() + filter.getLength()};
}

// Same copy for the zero-latency filter, read one tap at a time through getTap up to getLength.
std::vector<double> tapsOf(const CZeroLatencyFilter& filter)
{
    std::vector<double> taps(static_cast<size_t>(filter.getLength()));
    for (int32_t i = 0; i < filter.getLength(); ++i)
        taps[static_cast<size_t>(i)] = filter.getTap(i);
    return taps;
}

// Gives every filter a design the effect's controls would not give it, so a
// later re-design by the effect shows as changed taps.
void designForeignModels(QuarnelProbe& effect)
{
    for (QuarnelProbe::Channel& channel : effect.channels)
    {
        // Both inter-stage filters get the same foreign design, so a control that re-designs only
        // one of them would still show as a change on that one.
        channel.toneStack.designToneStack(9, 0, 0.5, 1.0, kRate);
        channel.gsFilter.designGainStage(2, 0, 0, 0.05, kRate);
        channel.inFilter.designInputStage(2, 0, kRate);
        channel.isdFilterA.designInterStage(2, 0, kRate);
        channel.isdFilterB.designInterStage(2, 0, kRate);
        channel.volumeFilter.designVolumeStage(2, 0, 0.25, kRate);
    }
}

// A fixed seed gives the same noise on every call, which the bit-exact comparisons between two
// runs depend on.
std::vector<float> randomSignal(size_t length, unsigned seed)
{
    return orvex::test::uniformNoise(length, seed, 0.5f);
}

struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

// Feeds one frame per call and always asks for two outputs; with one input channel the second
// input slot is filled with 0 rather than right[n]. The outputs take left's length, so right must
// be at least as long when inputChannels is above 1.
Stereo run(CQuarnel& effect, const std::vector<float>& left, const std::vector<float>& right,
           uint32_t inputChannels)
{
    Stereo out{std::vector<float>(left.size()), std::vector<float>(left.size())};
    for (size_t n = 0; n < left.size(); ++n)
    {
        const float in[2] = {left[n], inputChannels > 1 ? right[n] : 0.0f};
        float frame[2] = {};
        effect.processFrame(in, frame, inputChannels, 2);
        out.left[n] = frame[0];
        out.right[n] = frame[1];
    }
    return out;
}

// For each control, start from foreign designs, snapshot every filter, fire controlChanged, and
// require that the filters whose taps changed are exactly the listed set on both channels: a
// change outside the set fails, and so does a listed filter left unchanged.
TEST(QuarnelChain, ControlsReDesignExactlyTheFiltersTheyShape)
{
    const std::set<int> none;
    const std::set<int> all = {ToneStack,   GainStage,   InputStage,
                               InterStageA, InterStageB, VolumeStage};
    const struct
    {
        uint32_t id;
        std::set<int> redesigned;
    } cases[] = {
        {Gain, {GainStage}},
        {GainfilterType, {GainStage}},
        {GSModel, {GainStage}},
        {Volume, {VolumeStage}},
        {VSModel, {VolumeStage}},
        {Mids, {ToneStack}},
        {SlopeShift, {ToneStack}},
        {TSType, {ToneStack}},
        {GuitarType, all},
        {Circuit, {GainStage, InputStage, InterStageA, InterStageB, VolumeStage}},
        {ISDModel, {InterStageA, InterStageB}},
        {INModel, {InputStage}},
        {Push1, none},
        {Push4, none},
        {Boost, none},
        {Plus, none},
        {NG2Attack, none},
        {NG2Threshold, none},
        {Trim, none},
        {StereoMono, none},
        {LeftRight, none},
        {99, none},
    };
    // One effect serves every case; re-applying the foreign designs before each case keeps an
    // earlier case's re-design from hiding a later one.
    QuarnelProbe effect;
    for (const auto& c : cases)
    {
        designForeignModels(effect);
        std::vector<double> before[2][kKinds];
        for (int ch = 0; ch < 2; ++ch)
            for (int kind = 0; kind < kKinds; ++kind)
                before[ch][kind] = tapsOf(filterOf(effect.channels[ch], kind));

        // Every id, including 99 which names no control, is expected to be reported as handled.
        EXPECT_TRUE(effect.controlChanged(c.id));

        for (int ch = 0; ch < 2; ++ch)
            for (int kind = 0; kind < kKinds; ++kind)
            {
                const bool redesigned =
                    tapsOf(filterOf(effect.channels[ch], kind)) != before[ch][kind];
                EXPECT_EQ(redesigned, c.redesigned.count(kind) == 1)
                    << "control " << c.id << ", " << kKindNames[kind] << ", channel " << ch;
            }
    }
}

// Sets the controls at 48 kHz, then switches the rate to 96 kHz and calls prepare; each filter
// must then equal, tap for tap, a fresh CCircuitFilter designed at 96 kHz from the same control
// values.
TEST(QuarnelChain, DesignsFollowTheControlsAtTheCurrentSampleRate)
{
    QuarnelProbe effect;
    effect.setPlain(GuitarType, 1);
    effect.setPlain(GainfilterType, 1);
    effect.setPlain(Gain, 0.3f);
    effect.setPlain(GSModel, 7);
    effect.setPlain(VSModel, 9);
    effect.setPlain(Volume, 0.5f);
    effect.setPlain(ISDModel, 11);
    effect.setPlain(INModel, 3);
    effect.setPlain(TSType, 18);
    effect.setPlain(Mids, 0.8f);
    effect.setPlain(SlopeShift, 2.0f);
    constexpr int32_t fs = 96000;
    effect.sampleRate = fs;
    effect.prepare();

    using F = CCircuitFilter;
    F tone(F::kToneStack, 0.5, 0.5, 0.5, fs, 0, 2048, 2048, 64, 0);
    tone.designToneStack(18, 1, 0.8f, 2.0f, fs);
    F gain(F::kGainStage, 1.0, fs, 0, 2048, 2048, 64, 0);
    gain.designGainStage(7, 1, 1, 0.3f, fs);
    F input(F::kInputStage, fs, 0, 2048, 2048, 64, 0);
    input.designInputStage(3, 1, fs);
    F inter(F::kInterStage, fs, 0, 2048, 2048, 64, 0);
    inter.designInterStage(11, 1, fs);
    F volume(F::kVolumeStage, 1.0, fs, 0, 2048, 2048, 64, 0);
    volume.designVolumeStage(9, 1, 0.5, fs);
    // Both inter-stage roles compare against one reference, since ISDModel shapes both.
    F* expected[kKinds] = {&tone, &gain, &input, &inter, &inter, &volume};
    // The reference taps include the decay setting, so exact equality holds only if the effect's
    // filters were given the same decay.
    for (F* filter : expected)
        filter->setDecay(0.0, fs);

    for (int ch = 0; ch < 2; ++ch)
        for (int kind = 0; kind < kKinds; ++kind)
            EXPECT_EQ(tapsOf(filterOf(effect.channels[ch], kind)), tapsOf(*expected[kind]))
                << kKindNames[kind] << ", channel " << ch;
}

// Defaults 0.7, 0.7, 0.8, 0.8; Plus on with Boost 0.5 gives 1.36, 1.36, 0.9, 0.9; Push1 at 1 then
// gives 1.84 for the first stage, and Push4 at 1.2 gives 1.3 for the fourth while the other three
// keep their values.
TEST(QuarnelChain, StageGainsFollowPushBoostAndPlus)
{
    QuarnelProbe effect;
    auto gains = [&]
    {
        return std::array<float, 4>{effect.stageGain1, effect.stageGain2, effect.stageGain3,
                                    effect.stageGain4};
    };
    EXPECT_EQ(gains(), (std::array<float, 4>{0.7f, 0.7f, 0.8f, 0.8f}));

    effect.setPlain(Plus, 1);
    effect.setPlain(Boost, 0.5f);
    const std::array<float, 4> boosted = gains();
    EXPECT_FLOAT_EQ(boosted[0], 1.36f);
    EXPECT_FLOAT_EQ(boosted[1], 1.36f);
    EXPECT_FLOAT_EQ(boosted[2], 0.9f);
    EXPECT_FLOAT_EQ(boosted[3], 0.9f);
    // prepare must not recompute the gains from anything other than the control values already
    // set.
    effect.prepare();
    EXPECT_EQ(gains(), boosted) << "prepare keeps the gains";

    effect.setPlain(Push1, 1.0f);
    EXPECT_FLOAT_EQ(effect.stageGain1, 1.84f) << "Push1 keeps the Plus factor";

    const std::array<float, 4> before = gains();
    effect.setPlain(Push4, 1.2f);
    EXPECT_EQ(effect.stageGain1, before[0]);
    EXPECT_EQ(effect.stageGain2, before[1]);
    EXPECT_EQ(effect.stageGain3, before[2]);
    EXPECT_FLOAT_EQ(effect.stageGain4, 1.3f) << "Push4 drives the fourth stage only";
}

// At -65 dB the gate gain must stay exactly 1 through 2000 samples of silence; a tenth of a dB
// higher, the same silence must pull it below 0.99.
TEST(QuarnelChain, GateIsBypassedAtMinus65DbAndEngagedAbove)
{
    const std::vector<float> silence(2000, 0.0f);
    for (const float threshold : {-65.0f, -64.9f})
    {
        QuarnelProbe effect;
        effect.setPlain(NG2Threshold, threshold);
        run(effect, silence, silence, 2);
        for (const QuarnelProbe::Channel& channel : effect.channels)
        {
            if (threshold <= -65.0f)
                EXPECT_EQ(channel.gate.gain, 1.0) << "a bypassed gate does not move";
            else
                EXPECT_LT(channel.gate.gain, 0.99) << "an engaged gate closes on silence";
        }
    }

    QuarnelProbe effect;
    // Compared against the coefficient the default attack gives; both channels must receive the
    // same new coefficient.
    const double closeCoef = effect.channels[0].gate.closeCoef;
    effect.setPlain(NG2Attack, 10.0f);
    EXPECT_LT(effect.channels[0].gate.closeCoef, closeCoef) << "a shorter attack closes faster";
    EXPECT_EQ(effect.channels[1].gate.closeCoef, effect.channels[0].gate.closeCoef);
}

// Where each output channel's input comes from.
enum Source
{
    // X, Y and Zero index the sources array in that order.
    X,
    Y,
    Zero
};

// Each routing case is checked against a reference effect fed the expected pair directly as two
// inputs, so the outputs must be bit-identical, not merely similar. With one input and LeftRight 1
// there is no second input to choose, so both sides process X.
TEST(QuarnelChain, RoutingPicksEachChannelsInput)
{
    const std::vector<float> x = randomSignal(1500, 1);
    const std::vector<float> y = randomSignal(1500, 2);
    const std::vector<float> zero(1500, 0.0f);
    const std::vector<float>* sources[] = {&x, &y, &zero};
    const struct
    {
        uint32_t stereoMono;
        uint32_t leftRight;
        uint32_t inputChannels;
        Source left;
        Source right;
    } cases[] = {
        {0, 0, 2, X, Y},    {0, 1, 2, X, Y}, // stereo ignores LeftRight
        {0, 0, 1, X, Zero},                  // mono input: the right chain gets silence
        {1, 0, 2, X, X},    {1, 1, 2, Y, Y}, // mono mode: both process the chosen input
        {1, 1, 1, X, X},                     // mono mode on a mono input: its only input
    };
    for (const auto& c : cases)
    {
        QuarnelProbe effect;
        effect.setPlain(StereoMono, static_cast<float>(c.stereoMono));
        effect.setPlain(LeftRight, static_cast<float>(c.leftRight));
        const Stereo out = run(effect, x, y, c.inputChannels);

        QuarnelProbe reference;
        const Stereo expected = run(reference, *sources[c.left], *sources[c.right], 2);
        EXPECT_EQ(out.left, expected.left) << "StereoMono " << c.stereoMono << " LeftRight "
                                           << c.leftRight << " inputs " << c.inputChannels;
        EXPECT_EQ(out.right, expected.right) << "StereoMono " << c.stereoMono << " LeftRight "
                                             << c.leftRight << " inputs " << c.inputChannels;
    }
}

// 9e-13 lies below 1e-12, and the outputs must be bit-identical to those from zeros on both
// channels.
TEST(QuarnelChain, InputBelowOnePicoIsSilence)
{
    const std::vector<float> tiny(1200, 9e-13f);
    const std::vector<float> zero(1200, 0.0f);
    QuarnelProbe a;
    QuarnelProbe b;
    const Stereo fromTiny = run(a, tiny, tiny, 2);
    const Stereo fromZero = run(b, zero, zero, 2);
    EXPECT_EQ(fromTiny.left, fromZero.left);
    EXPECT_EQ(fromTiny.right, fromZero.right);
}

// The silent run is subtracted sample by sample, so only the click's own response is measured: it
// must differ from silence at sample 0 and peak before sample 64.
TEST(QuarnelChain, OutputIsInTimeWithTheInput)
{
    QuarnelProbe effect;
    ASSERT_EQ(effect.latencySamples, 0.0f);
    std::vector<float> click(1000, 0.0f);
    click[0] = 0.5f;
    const Stereo out = run(effect, click, click, 2);
    QuarnelProbe quiet;
    // std::vector<float>(1000) is zero-filled as well, so both inputs are silence.
    const Stereo silent = run(quiet, std::vector<float>(1000, 0.0f), std::vector<float>(1000), 2);
    // The click answers at once and its response peaks within a partition.
    EXPECT_GT(std::fabs(out.left[0] - silent.left[0]), 1e-6f);
    size_t peak = 0;
    for (size_t n = 0; n < out.left.size(); ++n)
        if (std::fabs(out.left[n] - silent.left[n]) > std::fabs(out.left[peak] - silent.left[peak]))
            peak = n;
    EXPECT_LT(peak, 64u);
}

// Switching Circuit to 7 after 1000 samples must leave both channels bit-identical to an effect
// that never changed it; the first block is compared on the left only.
TEST(QuarnelChain, CircuitChangeLeavesTheSoundUnchanged)
{
    const std::vector<float> x = randomSignal(4000, 3);
    QuarnelProbe changed;
    QuarnelProbe steady;
    const std::vector<float> first(x.begin(), x.begin() + 1000);
    const std::vector<float> rest(x.begin() + 1000, x.end());
    const Stereo a1 = run(changed, first, first, 2);
    changed.setPlain(Circuit, 7);
    const Stereo a2 = run(changed, rest, rest, 2);
    const Stereo b1 = run(steady, first, first, 2);
    const Stereo b2 = run(steady, rest, rest, 2);
    EXPECT_EQ(a1.left, b1.left);
    EXPECT_EQ(a2.left, b2.left);
    EXPECT_EQ(a2.right, b2.right);
}

#if defined(__x86_64__)
TEST(QuarnelChain, LeavesTheThreadsFloatingPointModeAlone)
{
    // Masks off the six low MXCSR bits, the sticky exception flags that ordinary arithmetic may
    // set; only the rounding, mask and denormal control bits must come back unchanged.
    constexpr unsigned kControlBits = ~0x3fu;
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(saved & ~0x8040u); // flush-to-zero and denormals-are-zero off
    const unsigned mode = _mm_getcsr() & kControlBits;
    {
        QuarnelProbe effect;
        run(effect, randomSignal(300, 4), randomSignal(300, 5), 2);
        EXPECT_EQ(_mm_getcsr() & kControlBits, mode);
    }
    // Restores the caller's MXCSR even when the expectation fails, since EXPECT does not leave the
    // test early.
    _mm_setcsr(saved);
}
#endif

// Counts which frames the effect asks for MIDI events.
class RecordingEventList : public IMidiEventList
{
public:
    // Reports no events and records each offset it is asked for, in call order.
    int32_t getEventCount() override { return 0; }
    bool fireMidiEvents(int32_t sampleOffset) override
    {
        offsets.push_back(sampleOffset);
        return false;
    }
    std::vector<int32_t> offsets;
};

// With default settings the whole-buffer call must copy the input unchanged, fill the right output
// from the left input when the right input is null, and request events once per frame at offsets
// 0, 1 and 2.
TEST(QuarnelChain, WholeBufferPathPassesThroughAndDeliversEachFramesEvents)
{
    QuarnelProbe effect;
    RecordingEventList events;
    EffectMessage message;
    message.midiEventList = &events;
    effect.handleMessage(kMidiEventListMessage, &message);

    float in[3] = {0.1f, -0.2f, 0.3f};
    float outLeft[3] = {};
    float outRight[3] = {};
    float* inputs[2] = {in, nullptr};
    float* outputs[2] = {outLeft, outRight};
    EXPECT_TRUE(effect.processBuffers(inputs, outputs, 2, 3));
    for (int n = 0; n < 3; ++n)
    {
        EXPECT_EQ(outLeft[n], in[n]);
        EXPECT_EQ(outRight[n], in[n]) << "a missing right input repeats the left";
    }
    EXPECT_EQ(events.offsets, (std::vector<int32_t>{0, 1, 2}));
}

} // namespace
