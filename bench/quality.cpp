// SPDX-License-Identifier: GPL-3.0-or-later
// The whole fuzz on stereo 48 kHz audio in each Quality mode, and the same
// chain on silence right after a loud burst, where decaying filter states
// would turn into denormals if the audio path did not flush them.
//
// Compare the x_realtime counters of one run: this machine is shared, so
// only figures taken together are fair.
#include "effect/quarnel.h"
#include "effect/scopeddenormalguard.h"
#include "tests/uniformnoise.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

constexpr int32_t kRate = 48000;
constexpr int kFrames = 4800; // 100 ms per iteration

// Sets the effect up as a host does before its first block, on "Hard Rock"
// (every stage driven hard) in the given quality.
void start(CQuarnel& effect, int quality)
{
    effect.sampleRate = kRate;
    effect.initAfterCreate();
    effect.prepare();
    for (uint32_t i = 0; i < effect.getControlCount(); ++i)
    {
        const ControlDescriptor& c = *effect.getControl(static_cast<int32_t>(i));
        effect.setNormalized(
            static_cast<int32_t>(i),
            static_cast<float>((c.presetValues[15] - c.minValue) / (c.maxValue - c.minValue)),
            true);
    }
    effect.setPlain(QuarnelControl::Quality, static_cast<float>(quality));
}

// As the plug-in runs the chain while no control moves: host blocks of 64
// frames, each one steady run, stage by stage.
float run(benchmark::State& state, CQuarnel& effect, const std::vector<float>& left,
          const std::vector<float>& right)
{
    constexpr size_t kBlock = 64;
    float outLeft[kBlock];
    float outRight[kBlock];
    float sum = 0.0f;
    for (size_t n = 0; n + kBlock <= left.size(); n += kBlock)
    {
        const float* in[2] = {&left[n], &right[n]};
        float* out[2] = {outLeft, outRight};
        if (!effect.processSteadyRun(in, out, 2, 2, kBlock))
        {
            state.SkipWithError("the effect refused a steady run: its controls still move");
            return sum;
        }
        sum += outLeft[0] + outRight[kBlock - 1];
    }
    return sum;
}

void reportRealTime(benchmark::State& state)
{
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrames / kRate, benchmark::Counter::kIsRate);
}

// Argument: the Quality item (0 Standard, 1 High, 2 Ultra).
void BM_ChainPerQuality(benchmark::State& state)
{
    CQuarnel effect;
    start(effect, static_cast<int>(state.range(0)));
    const std::vector<float> left = orvex::test::uniformNoise(kFrames, 1, 0.3f);
    const std::vector<float> right = orvex::test::uniformNoise(kFrames, 2, 0.3f);
    ScopedDenormalGuard guard;
    float sum = 0.0f;
    for (auto _ : state)
        sum += run(state, effect, left, right);
    benchmark::DoNotOptimize(sum);
    reportRealTime(state);
}
BENCHMARK(BM_ChainPerQuality)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// 100 ms of full-scale noise (untimed), then the timed 100 ms of silence
// that follow it. Its x_realtime should match BM_ChainPerQuality's.
void BM_SilenceAfterBurst(benchmark::State& state)
{
    CQuarnel effect;
    start(effect, static_cast<int>(state.range(0)));
    const std::vector<float> burst = orvex::test::uniformNoise(kFrames, 3, 1.0f);
    const std::vector<float> silence(kFrames, 0.0f);
    ScopedDenormalGuard guard;
    float sum = 0.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        sum += run(state, effect, burst, burst);
        state.ResumeTiming();
        sum += run(state, effect, silence, silence);
    }
    benchmark::DoNotOptimize(sum);
    reportRealTime(state);
}
BENCHMARK(BM_SilenceAfterBurst)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
