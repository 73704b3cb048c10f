// SPDX-License-Identifier: GPL-3.0-or-later
// One circuit filter at the effect's sizes (N = L = 2048, B = 64): the cost of
// streaming a sample and of one re-design.
#include "dsp/circuitfilter.h"
#include "tests/uniformnoise.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

constexpr int32_t kFs = 48000;

std::vector<double> noise(size_t n)
{
    return orvex::test::uniformNoise(n, 1, 1.0);
}

// Streams `x` through the filter; the sum of its outputs, so that none of
// the work can be left out.
double stream(CCircuitFilter& filter, const std::vector<double>& x)
{
    double sum = 0.0;
    for (double v : x)
    {
        filter.pushSample(v);
        sum += filter.getOutput();
    }
    return sum;
}

void reportNsPerSample(benchmark::State& state, double samplesPerIteration)
{
    state.counters["ns_per_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * samplesPerIteration * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ns per sample, with the taps of a gain-stage design (the second half of
// the partitions zero, as with every design).
void BM_Streaming(benchmark::State& state)
{
    CCircuitFilter filter(CCircuitFilter::kGainStage, 1.0, kFs, 0, 2048, 2048, 64, 0);
    filter.setDecay(0.0, kFs);
    filter.setOutputScale(1.0);
    const std::vector<double> x = noise(4096);
    stream(filter, x);
    double sum = 0.0;
    for (auto _ : state)
        sum += stream(filter, x);
    benchmark::DoNotOptimize(sum);
    reportNsPerSample(state, static_cast<double>(x.size()));
}
BENCHMARK(BM_Streaming);

// The effect's load: twelve filters (six kinds, two channels), one sample
// each per stereo frame, so their buffers compete for the caches. ns per
// filter and sample.
void BM_TwelveFiltersPerFrame(benchmark::State& state)
{
    std::vector<std::unique_ptr<CCircuitFilter>> filters;
    for (int32_t channel = 0; channel < 2; ++channel)
    {
        filters.push_back(std::make_unique<CCircuitFilter>(CCircuitFilter::kToneStack, 0.5, 0.5,
                                                           0.5, kFs, channel, 2048, 2048, 64, 0));
        filters.push_back(std::make_unique<CCircuitFilter>(CCircuitFilter::kGainStage, 1.0, kFs,
                                                           channel, 2048, 2048, 64, 0));
        filters.push_back(std::make_unique<CCircuitFilter>(CCircuitFilter::kInputStage, kFs,
                                                           channel, 2048, 2048, 64, 0));
        for (int32_t i = 0; i < 2; ++i)
            filters.push_back(std::make_unique<CCircuitFilter>(CCircuitFilter::kInterStage, kFs,
                                                               channel, 2048, 2048, 64, 0));
        filters.push_back(std::make_unique<CCircuitFilter>(CCircuitFilter::kVolumeStage, 1.0, kFs,
                                                           channel, 2048, 2048, 64, 0));
    }
    for (auto& filter : filters)
    {
        filter->setDecay(0.0, kFs);
        filter->setOutputScale(1.0);
    }
    const std::vector<double> x = noise(4096);
    double sum = 0.0;
    for (auto _ : state)
    {
        for (double v : x)
        {
            for (auto& filter : filters)
            {
                filter->pushSample(v);
                sum += filter->getOutput();
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    reportNsPerSample(state, static_cast<double>(x.size()) * 12.0);
}
BENCHMARK(BM_TwelveFiltersPerFrame);

// Streaming while the taps change every 4096 samples, so partitions are
// transformed and stored again during every hand-over.
void BM_StreamingWhileRedesigning(benchmark::State& state)
{
    CCircuitFilter filter(CCircuitFilter::kToneStack, 0.5, 0.5, 0.5, kFs, 0, 2048, 2048, 64, 0);
    filter.setDecay(0.0, kFs);
    filter.setOutputScale(1.0);
    const std::vector<double> x = noise(4096);
    double sum = 0.0;
    double mids = 0.0;
    for (auto _ : state)
    {
        mids = mids > 0.9 ? 0.0 : mids + 0.1;
        filter.designToneStack(3, 0, mids, 1.0, kFs);
        sum += stream(filter, x);
    }
    benchmark::DoNotOptimize(sum);
    reportNsPerSample(state, static_cast<double>(x.size()));
}
BENCHMARK(BM_StreamingWhileRedesigning);

// One re-design: 1024 response bins, one 2048-point inverse transform and the
// taps; the effect runs twelve of these on a program change.
void BM_Redesign(benchmark::State& state)
{
    CCircuitFilter filter(CCircuitFilter::kToneStack, 0.5, 0.5, 0.5, kFs, 0, 2048, 2048, 64, 0);
    filter.setDecay(0.0, kFs);
    int32_t type = 0;
    for (auto _ : state)
    {
        filter.designToneStack(type, 0, 0.5, 1.0, kFs);
        type = (type + 1) % 20;
        benchmark::DoNotOptimize(filter.getTaps()[1]);
    }
    state.counters["us_per_design"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 1e-6,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Redesign)->Unit(benchmark::kMicrosecond);

} // namespace
