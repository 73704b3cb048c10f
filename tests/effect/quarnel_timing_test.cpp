// SPDX-License-Identifier: GPL-3.0-or-later
// The in-time chain against the chain built on the partitioned engine alone,
// which delays by 762 samples: run side by side, the in-time output must be
// the delayed one moved 762 samples earlier, frame by frame and in steady
// runs alike.
#include "effect/quarnel.h"

#include "tests/uniformnoise.h"
#include "tools/render/demoriff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{

using namespace QuarnelControl;
using Timing = CZeroLatencyFilter::Timing;

constexpr int32_t kRate = 48000;
constexpr int kChainDelay = 762;
// From a change until the filters have handed the new taps over: up to a
// block to wait for, a block of cross-fade and the 1024 taps.
constexpr int kHandOver = 1150;

class Chain : public CQuarnel
{
public:
    explicit Chain(Timing timing) : CQuarnel(timing)
    {
        sampleRate = kRate;
        initAfterCreate();
        prepare();
    }

    // As a host's program change: every control from the preset's value
    // mapped onto 0..1.
    void applyPreset(int preset)
    {
        for (uint32_t i = 0; i < getControlCount(); ++i)
        {
            const ControlDescriptor& c = *getControl(static_cast<int32_t>(i));
            const double span = static_cast<double>(c.maxValue) - c.minValue;
            setNormalized(static_cast<int32_t>(i),
                          static_cast<float>((c.presetValues[preset] - c.minValue) / span), false);
        }
    }
};

// Interleaved stereo frames.
using Frames = std::vector<float>;

void process(CQuarnel& chain, const Frames& input, Frames& output, size_t from, size_t to)
{
    for (size_t n = from; n < to; ++n)
        chain.processFrame(&input[2 * n], &output[2 * n], 2, 2);
}

// As the host integration drives the effect: host blocks of random length;
// in each, frame by frame while the controls move, then the rest as one
// steady run. Returns the frames that went through steady runs.
size_t processInRuns(CQuarnel& chain, const Frames& input, Frames& output, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> blockLength(1, 700);
    std::vector<float> in[2];
    std::vector<float> out[2];
    size_t steady = 0;
    const size_t frames = input.size() / 2;
    for (size_t start = 0; start < frames;)
    {
        const size_t end = std::min(frames, start + blockLength(random));
        size_t n = start;
        for (; n < end && !chain.controlsSteady(); ++n)
            chain.processFrame(&input[2 * n], &output[2 * n], 2, 2);
        for (size_t c = 0; c < 2; ++c)
        {
            in[c].resize(end - n);
            out[c].resize(end - n);
            for (size_t m = n; m < end; ++m)
                in[c][m - n] = input[2 * m + c];
        }
        const float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        EXPECT_TRUE(chain.processSteadyRun(inputs, outputs, 2, 2, static_cast<uint32_t>(end - n)));
        for (size_t m = n; m < end; ++m)
            for (size_t c = 0; c < 2; ++c)
                output[2 * m + c] = out[c][m - n];
        steady += end - n;
        start = end;
    }
    return steady;
}

Frames demoRiff()
{
    DemoRiff riff;
    Frames mono(static_cast<size_t>(riff.frames()));
    riff.read(mono.data(), riff.frames());
    Frames stereo(2 * mono.size());
    for (size_t n = 0; n < mono.size(); ++n)
        stereo[2 * n] = stereo[2 * n + 1] = mono[n];
    return stereo;
}

// 300 ms of loud noise, then 200 ms of silence for the tails.
Frames noiseBurst()
{
    Frames frames = orvex::test::uniformNoise(2 * 14400, 21, 0.8f);
    frames.resize(2 * 24000, 0.0f);
    return frames;
}

// The largest difference between the in-time output and the delayed one
// moved kChainDelay earlier, and the in-time output's peak.
struct Comparison
{
    double worst = 0.0;
    double peak = 0.0;
};
Comparison compare(const Frames& inTime, const Frames& delayed)
{
    Comparison c;
    for (size_t i = 0; i + 2 * kChainDelay < delayed.size(); ++i)
    {
        c.worst = std::max(
            c.worst, std::fabs(static_cast<double>(inTime[i]) - delayed[i + 2 * kChainDelay]));
        c.peak = std::max(c.peak, std::fabs(static_cast<double>(inTime[i])));
    }
    return c;
}

} // namespace

TEST(QuarnelTiming, EveryPresetSoundsAsTheDelayedChainMovedEarlier)
{
    const struct
    {
        std::string name;
        Frames input;
    } signals[] = {{"demo riff", demoRiff()}, {"noise burst", noiseBurst()}};
    Chain probe(Timing::InTime);
    ASSERT_EQ(probe.latencySamples, 0.0f);
    ASSERT_EQ(Chain(Timing::Delayed).latencySamples, static_cast<float>(kChainDelay));

    for (int preset = 0; preset < kPresetCount && probe.presetNames[preset] != nullptr; ++preset)
        for (const auto& signal : signals)
        {
            Frames input = signal.input;
            input.resize(input.size() + 2 * kChainDelay, 0.0f);
            Frames inTime(input.size());
            Frames inRuns(input.size());
            Frames delayed(input.size());
            Chain a(Timing::InTime);
            Chain runs(Timing::InTime);
            Chain b(Timing::Delayed);
            a.applyPreset(preset);
            runs.applyPreset(preset);
            b.applyPreset(preset);
            process(a, input, inTime, 0, input.size() / 2);
            const size_t steady = processInRuns(runs, input, inRuns, static_cast<unsigned>(preset));
            process(b, input, delayed, 0, input.size() / 2);
            const Comparison c = compare(inTime, delayed);
            EXPECT_LE(c.worst, 1e-5) << signal.name << ", preset " << preset;
            EXPECT_GT(c.peak, 1e-3) << signal.name << ", preset " << preset << " is silent";
            // Stage by stage in runs once the preset's controls have landed.
            EXPECT_LE(compare(inRuns, delayed).worst, 1e-5)
                << signal.name << ", preset " << preset << " in runs";
            EXPECT_GT(steady, input.size() / 2 * 3 / 4) << signal.name << ", preset " << preset;
        }
}

// Sweeping a shaping control re-designs filters while a tone plays. The
// delayed filters hand new taps over partition by partition and pass through
// filters that are part old, part new, which makes their output jump by up
// to ten times its steady steps. The in-time filters cross-fade each input
// from the old taps to the new over one block, so their output glides, and
// its largest step stays that of the tone itself, plus at most the
// difference of the two filters' outputs spread over the block: within 3 %
// of the delayed chain's largest. A change reaches the delayed output from
// 127 to 762 samples after the input it meets (by the filters behind the
// one re-designed), so each window reaches from the change until the
// hand-over is through, and the delayed chain's 762 further.
TEST(QuarnelTiming, SweepsStepNoMoreThanTheDelayedChain)
{
    const struct
    {
        uint32_t id;
        std::vector<float> values;
    } sweeps[] = {
        {Gain, {0.1f, 0.5f, 1.0f}},       {Mids, {0.0f, 0.5f, 1.0f}},
        {SlopeShift, {0.5f, 1.5f, 2.0f}}, {Volume, {0.1f, 0.6f, 1.0f}},
        {GSModel, {3.0f, 9.0f, 16.0f}},   {VSModel, {3.0f, 9.0f, 16.0f}},
        {ISDModel, {3.0f, 9.0f, 16.0f}},  {INModel, {3.0f, 9.0f, 16.0f}},
        {TSType, {4.0f, 12.0f, 19.0f}},   {GainfilterType, {1.0f, 0.0f, 1.0f}},
        {GuitarType, {1.0f, 0.0f, 1.0f}},
    };
    constexpr size_t kSpacing = 4000;
    for (const auto& sweep : sweeps)
    {
        const size_t frames = (sweep.values.size() + 1) * kSpacing + kChainDelay;
        Frames input(2 * frames);
        for (size_t n = 0; n < frames; ++n)
            input[2 * n] = input[2 * n + 1] =
                0.3f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 196.0 * n / kRate));
        Frames inTime(input.size());
        Frames delayed(input.size());
        Chain a(Timing::InTime);
        Chain b(Timing::Delayed);
        size_t done = 0;
        for (size_t k = 0; k < sweep.values.size(); ++k)
        {
            // Changes fall at different places within the 64-sample blocks.
            const size_t change = (k + 1) * kSpacing + 17 * k;
            process(a, input, inTime, done, change);
            process(b, input, delayed, done, change);
            a.setPlain(sweep.id, sweep.values[k]);
            b.setPlain(sweep.id, sweep.values[k]);
            done = change;
        }
        process(a, input, inTime, done, frames);
        process(b, input, delayed, done, frames);

        for (size_t k = 0; k < sweep.values.size(); ++k)
        {
            const size_t change = (k + 1) * kSpacing + 17 * k;
            auto largestStep = [&](const Frames& out, size_t to)
            {
                double step = 0.0;
                for (size_t n = change; n < to; ++n)
                    for (size_t c = 0; c < 2; ++c)
                        step = std::max(step, std::fabs(static_cast<double>(out[2 * n + c]) -
                                                        out[2 * (n - 1) + c]));
                return step;
            };
            const size_t settled = change + kHandOver + kChainDelay;
            const double inTimeStep = largestStep(inTime, settled);
            const double delayedStep = largestStep(delayed, settled + kChainDelay);
            EXPECT_LE(inTimeStep, delayedStep * 1.03)
                << "control " << sweep.id << " to " << sweep.values[k];
        }
    }
}

// The anti-aliased clipping stages keep state from sample to sample; in
// steady runs each is one loop over the run, with the same output as frame
// by frame.
TEST(QuarnelTiming, RunsEqualFramesWithEveryQuality)
{
    const Frames input = noiseBurst();
    for (ClipQuality quality : {ClipQuality::Standard, ClipQuality::High, ClipQuality::Ultra})
    {
        Chain frames(Timing::InTime);
        Chain runs(Timing::InTime);
        for (Chain* chain : {&frames, &runs})
        {
            chain->applyPreset(4);
            chain->setPlain(Quality, static_cast<float>(quality));
        }
        Frames byFrame(input.size());
        Frames byRun(input.size());
        process(frames, input, byFrame, 0, input.size() / 2);
        processInRuns(runs, input, byRun, 3);
        double worst = 0.0;
        for (size_t i = 0; i < input.size(); ++i)
            worst = std::max(worst, std::fabs(static_cast<double>(byFrame[i]) - byRun[i]));
        EXPECT_LE(worst, 1e-5) << "quality " << static_cast<int>(quality);
    }
}
