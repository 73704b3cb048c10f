// SPDX-License-Identifier: GPL-3.0-or-later
// The whole fuzz on stereo 48 kHz audio, side by side with the same chain
// built on zita-convolver (vector mode, 64-sample partitions, the 1024
// non-zero taps of the same designs, the same gate, clipping stages and
// gains between the filters), and the cost of a program change.
//
// Compare the x_realtime counters of BM_OrvexChainRuns and BM_ZitaChain of
// one run: this machine is shared, so only figures taken together are fair.
// BM_OrvexChain is the same effect driven frame by frame, as while controls
// move.
// BM_DelayedOrvexChain is the same effect, frame by frame, with its filters'
// reference timing (the partitioned engine alone, 127 samples late each).
#include "dsp/circuitfilter.h"
#include "effect/clipstage.h"
#include "effect/gatedetector.h"
#include "effect/quarnel.h"
#include "effect/scopeddenormalguard.h"
#include "tests/uniformnoise.h"

#include <benchmark/benchmark.h>
#include <zita-convolver.h>

#include <array>
#include <memory>
#include <sched.h>
#include <vector>

namespace
{

constexpr int32_t kRate = 48000;
constexpr int kFrames = 4800; // 100 ms per iteration
constexpr int kBlock = 64;
constexpr int kTaps = 1024;

std::vector<float> noise(size_t length, unsigned seed)
{
    return orvex::test::uniformNoise(length, seed, 0.3f);
}

// Sets the effect up as a host does before its first block.
void start(CQuarnel& effect, int32_t rate = kRate)
{
    effect.sampleRate = rate;
    effect.initAfterCreate();
    effect.prepare();
}

void reportRealTime(benchmark::State& state, int32_t rate = kRate)
{
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrames / rate, benchmark::Counter::kIsRate);
}

// The chain with its filters' delayed timing (the partitioned engine alone,
// 762 samples late), for what being in time costs.
class DelayedQuarnel : public CQuarnel
{
public:
    DelayedQuarnel() : CQuarnel(CZeroLatencyFilter::Timing::Delayed) {}
};

// kFrames stereo frames at the sample rate of the benchmark's argument.
template <class Effect> void runChain(benchmark::State& state)
{
    const auto rate = static_cast<int32_t>(state.range(0));
    Effect effect;
    start(effect, rate);
    const std::vector<float> left = noise(kFrames, 1);
    const std::vector<float> right = noise(kFrames, 2);
    ScopedDenormalGuard guard;
    float sum = 0.0f;
    for (auto _ : state)
    {
        for (int n = 0; n < kFrames; ++n)
        {
            const float in[2] = {left[n], right[n]};
            float out[2];
            effect.processFrame(in, out, 2, 2);
            sum += out[0] + out[1];
        }
    }
    benchmark::DoNotOptimize(sum);
    reportRealTime(state, rate);
}

void BM_OrvexChain(benchmark::State& state)
{
    runChain<CQuarnel>(state);
}
BENCHMARK(BM_OrvexChain)->Arg(kRate)->Arg(96000)->Unit(benchmark::kMillisecond);

void BM_DelayedOrvexChain(benchmark::State& state)
{
    runChain<DelayedQuarnel>(state);
}
BENCHMARK(BM_DelayedOrvexChain)->Arg(kRate)->Unit(benchmark::kMillisecond);

// The in-time chain as the plug-in runs it while no control moves: host
// blocks of kBlock frames (zita's partition), each one steady run, stage by
// stage. The input is the argument's: 0 noise throughout, 1 a loud burst
// over the first tenth and silence after it, where the filters' tails decay
// towards the denormal range.
void BM_OrvexChainRuns(benchmark::State& state)
{
    const auto rate = static_cast<int32_t>(state.range(0));
    CQuarnel effect;
    start(effect, rate);
    std::vector<float> left = noise(kFrames, 1);
    std::vector<float> right = noise(kFrames, 2);
    if (state.range(1) == 1)
        for (int n = kFrames / 10; n < kFrames; ++n)
            left[n] = right[n] = 0.0f;
    std::vector<float> outLeft(kFrames);
    std::vector<float> outRight(kFrames);
    ScopedDenormalGuard guard;
    float sum = 0.0f;
    for (auto _ : state)
    {
        for (int n = 0; n + kBlock <= kFrames; n += kBlock)
        {
            const float* in[2] = {&left[n], &right[n]};
            float* out[2] = {&outLeft[n], &outRight[n]};
            effect.processSteadyRun(in, out, 2, 2, kBlock);
        }
        sum += outLeft[kFrames / 2] + outRight[kFrames - 1];
    }
    benchmark::DoNotOptimize(sum);
    reportRealTime(state, rate);
}
BENCHMARK(BM_OrvexChainRuns)
    ->Args({kRate, 0})
    ->Args({96000, 0})
    ->Args({kRate, 1})
    ->Unit(benchmark::kMillisecond);

// The first 1024 taps (all the non-zero ones) of each stage at the effect's
// default controls, in chain order.
std::array<std::vector<float>, 6> defaultDesigns()
{
    using F = CCircuitFilter;
    F input(F::kInputStage, kRate, 0, 2048, 2048, 64, 0);
    input.designInputStage(0, 0, kRate);
    F gain(F::kGainStage, 1.0, kRate, 0, 2048, 2048, 64, 0);
    gain.designGainStage(0, 0, 0, 0.05, kRate);
    F inter(F::kInterStage, kRate, 0, 2048, 2048, 64, 0);
    inter.designInterStage(0, 0, kRate);
    F tone(F::kToneStack, 0.5, 0.5, 0.5, kRate, 0, 2048, 2048, 64, 0);
    tone.designToneStack(0, 0, 0.5, 1.0, kRate);
    F volume(F::kVolumeStage, 1.0, kRate, 0, 2048, 2048, 64, 0);
    volume.designVolumeStage(0, 0, 0.25, kRate);
    std::array<std::vector<float>, 6> designs;
    F* stages[6] = {&input, &gain, &inter, &inter, &tone, &volume};
    for (int s = 0; s < 6; ++s)
    {
        stages[s]->setDecay(0.0, kRate);
        const double* taps = stages[s]->getTaps();
        designs[s].assign(taps, taps + kTaps);
    }
    return designs;
}

// The chain on zita-convolver: one stereo convolver per filter stage, run a
// 64-frame block at a time, with the gate and clipping stages per sample.
class ZitaChain
{
public:
    ZitaChain()
    {
        const std::array<std::vector<float>, 6> designs = defaultDesigns();
        for (int s = 0; s < 6; ++s)
        {
            convolvers[s] = std::make_unique<Convproc>();
            Convproc& c = *convolvers[s];
            c.set_options(Convproc::OPT_VECTOR_MODE);
            c.configure(2, 2, kTaps, kBlock, kBlock, kBlock, 0.5f);
            std::vector<float> taps = designs[s];
            c.impdata_create(0, 0, 1, taps.data(), 0, kTaps);
            c.impdata_create(1, 1, 1, taps.data(), 0, kTaps);
            c.start_process(0, SCHED_OTHER);
        }
        for (int ch = 0; ch < 2; ++ch)
        {
            gates[ch].gateCoefficients(350.0, 25.0, kRate, -50.0);
            for (int stage = 0; stage < 4; ++stage)
                clips[ch][stage].selectTable(stage);
        }
    }
    ~ZitaChain()
    {
        for (std::unique_ptr<Convproc>& c : convolvers)
        {
            c->stop_process();
            c->cleanup();
        }
    }

    // One block of kBlock frames of each channel, in place.
    void process(float* block[2])
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < kBlock; ++n)
            {
                const double s = kStageGain[0] * static_cast<double>(block[ch][n]);
                gates[ch].process(s);
                block[ch][n] = static_cast<float>(gates[ch].getOutput());
            }
        convolve(0, block);
        clip(block, 0, 1.0);
        convolve(1, block);
        clip(block, 1, kStageGain[1]);
        convolve(2, block);
        clip(block, 2, kStageGain[2]);
        convolve(3, block);
        clip(block, 3, kStageGain[3]);
        convolve(4, block);
        convolve(5, block);
    }

private:
    static constexpr double kStageGain[4] = {0.7f, 0.7f, 0.8f, 0.8f};

    void convolve(int stage, float* block[2])
    {
        Convproc& c = *convolvers[stage];
        for (int ch = 0; ch < 2; ++ch)
            std::copy_n(block[ch], kBlock, c.inpdata(ch));
        c.process();
        for (int ch = 0; ch < 2; ++ch)
            std::copy_n(c.outdata(ch), kBlock, block[ch]);
    }

    void clip(float* block[2], int stage, double gain)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < kBlock; ++n)
            {
                clips[ch][stage].process(block[ch][n] * gain);
                block[ch][n] = static_cast<float>(clips[ch][stage].getOutput());
            }
    }

    std::array<std::unique_ptr<Convproc>, 6> convolvers;
    CGateDetector gates[2];
    CClipStage clips[2][4];
};

void BM_ZitaChain(benchmark::State& state)
{
    ZitaChain chain;
    std::vector<float> left = noise(kFrames, 1);
    std::vector<float> right = noise(kFrames, 2);
    std::vector<float> blockLeft(kBlock);
    std::vector<float> blockRight(kBlock);
    ScopedDenormalGuard guard;
    float sum = 0.0f;
    for (auto _ : state)
    {
        for (int start = 0; start + kBlock <= kFrames; start += kBlock)
        {
            std::copy_n(left.begin() + start, kBlock, blockLeft.begin());
            std::copy_n(right.begin() + start, kBlock, blockRight.begin());
            float* block[2] = {blockLeft.data(), blockRight.data()};
            chain.process(block);
            sum += blockLeft[0] + blockRight[0];
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()) *
                                                          (kFrames / kBlock * kBlock) / kRate,
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ZitaChain)->Unit(benchmark::kMillisecond);

// A program change as a host makes it: every control set from the preset's
// value mapped onto 0..1, alternating between two presets that differ in
// every filter they shape.
void BM_ProgramChange(benchmark::State& state)
{
    CQuarnel effect;
    start(effect);
    int preset = 2;
    for (auto _ : state)
    {
        preset = preset == 2 ? 15 : 2;
        for (uint32_t i = 0; i < effect.getControlCount(); ++i)
        {
            const ControlDescriptor& c = *effect.getControl(static_cast<int32_t>(i));
            effect.setNormalized(static_cast<int32_t>(i),
                                 static_cast<float>((c.presetValues[preset] - c.minValue) /
                                                    (c.maxValue - c.minValue)),
                                 false);
        }
    }
}
BENCHMARK(BM_ProgramChange)->Unit(benchmark::kMicrosecond);

// The worst single change: GuitarType re-designs all twelve filters.
void BM_RedesignEveryFilter(benchmark::State& state)
{
    CQuarnel effect;
    start(effect);
    float guitarType = 0.0f;
    for (auto _ : state)
    {
        guitarType = 1.0f - guitarType;
        effect.setPlain(QuarnelControl::GuitarType, guitarType);
    }
}
BENCHMARK(BM_RedesignEveryFilter)->Unit(benchmark::kMicrosecond);

} // namespace
