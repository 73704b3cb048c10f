// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/zerolatencyfilter.h"
#include "tests/uniformnoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr int32_t kFs = 48000;
constexpr int32_t kN = 2048;
constexpr int32_t kB = 64;
// From a change to the output on the new taps alone: up to kB - 1 samples to
// the next block, whose inputs cross-fade to the new taps, kB - 1 more to
// its last input, the first wholly on them, and the N/2 - 1 after it in
// which earlier inputs still sound through the old ones.
constexpr int32_t kHandOver = kN / 2 + 2 * kB - 3;

using Filter = CZeroLatencyFilter;
using Timing = CZeroLatencyFilter::Timing;

std::vector<double> tapsOf(const Filter& filter)
{
    std::vector<double> taps(kN);
    for (int32_t i = 0; i < kN; ++i)
        taps[static_cast<size_t>(i)] = filter.getTap(i);
    return taps;
}

// Direct convolution of x with taps at output t, and the sum of the terms'
// magnitudes, which bounds the rounding of any order of the additions.
struct DirectSum
{
    double value = 0.0;
    double magnitude = 0.0;
};
DirectSum convolveAt(const std::vector<double>& taps, const std::vector<double>& x, long t)
{
    DirectSum sum;
    for (long k = 0; k < static_cast<long>(taps.size()) && k <= t; ++k)
    {
        const double term = taps[static_cast<size_t>(k)] * x[static_cast<size_t>(t - k)];
        sum.value += term;
        sum.magnitude += std::fabs(term);
    }
    return sum;
}

struct Design
{
    std::string name;
    std::function<std::unique_ptr<Filter>(Timing)> make;
    // A second design of the same kind, for tap changes.
    std::function<void(Filter&)> redesign;
};

const std::vector<Design>& designs()
{
    static const std::vector<Design> table = {
        {"tone stack",
         [](Timing t) {
             return std::make_unique<Filter>(CCircuitFilter::kToneStack, 0.5, 0.5, 0.5, kFs, 0, kN,
                                             kB, t);
         },
         [](Filter& f) { f.designToneStack(7, 1, 0.9, 1.4, kFs); }},
        {"gain stage",
         [](Timing t)
         { return std::make_unique<Filter>(CCircuitFilter::kGainStage, 1.0, kFs, 0, kN, kB, t); },
         [](Filter& f) { f.designGainStage(3, 0, 1, 0.8, kFs); }},
        {"input stage",
         [](Timing t)
         { return std::make_unique<Filter>(CCircuitFilter::kInputStage, kFs, 0, kN, kB, t); },
         [](Filter& f) { f.designInputStage(5, 1, kFs); }},
        {"inter-stage",
         [](Timing t)
         { return std::make_unique<Filter>(CCircuitFilter::kInterStage, kFs, 1, kN, kB, t); },
         [](Filter& f) { f.designInterStage(9, 0, kFs); }},
        {"volume stage",
         [](Timing t)
         { return std::make_unique<Filter>(CCircuitFilter::kVolumeStage, 1.0, kFs, 1, kN, kB, t); },
         [](Filter& f) { f.designVolumeStage(2, 0, 0.3, kFs); }},
    };
    return table;
}

std::vector<double> noise(size_t length, unsigned seed)
{
    return orvex::test::uniformNoise<double>(length, seed, 1.0);
}

} // namespace

// Each stage kind, with a decaying window and a scale so that every tap
// differs from the plain design, equals the direct convolution with its own
// taps from the first sample on; built delayed it equals the same
// convolution 2B - 1 samples later.
TEST(ZeroLatencyFilter, EqualsDirectConvolutionWithItsTaps)
{
    const std::vector<double> x = noise(3000, 11);
    for (const Design& design : designs())
        for (Timing timing : {Timing::InTime, Timing::Delayed})
        {
            std::unique_ptr<Filter> filter = design.make(timing);
            filter->setDecay(900.0, kFs);
            filter->setOutputScale(0.7);
            const std::vector<double> taps = tapsOf(*filter);
            // The first partition, the second and the last carry taps, so
            // each way of applying them is checked.
            for (int32_t i : {kB - 1, kB, kN / 2 - 1})
                ASSERT_NE(taps[static_cast<size_t>(i)], 0.0) << design.name << ", tap " << i;
            const long delay = filter->getDelay();
            EXPECT_EQ(delay, timing == Timing::InTime ? 0 : 2 * kB - 1) << design.name;
            for (long t = 0; t < static_cast<long>(x.size()); ++t)
            {
                filter->pushSample(x[static_cast<size_t>(t)]);
                const DirectSum expected =
                    t >= delay ? convolveAt(taps, x, t - delay) : DirectSum{};
                const double error = std::fabs(filter->getOutput() - expected.value);
                ASSERT_LE(error, 1e-12 * expected.magnitude)
                    << design.name << (delay ? " delayed" : " in time") << " at sample " << t;
            }
        }
}

// A re-design at a random point inside a block: before it the output is the
// convolution with the old taps; once the hand-over time has passed it is
// the convolution with the new taps alone.
TEST(ZeroLatencyFilter, SettlesOnNewTapsWithinTheHandOver)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int32_t> changePoint(1500, 2500);
    const std::vector<double> x = noise(2500 + kHandOver + 300, 12);
    for (const Design& design : designs())
    {
        std::unique_ptr<Filter> filter = design.make(Timing::InTime);
        filter->setDecay(0.0, kFs);
        const std::vector<double> before = tapsOf(*filter);
        const long change = changePoint(random);
        ASSERT_NE(change % kB, 0);
        for (long t = 0; t < change; ++t)
            filter->pushSample(x[static_cast<size_t>(t)]);
        const DirectSum old = convolveAt(before, x, change - 1);
        EXPECT_NEAR(filter->getOutput(), old.value, 1e-12 * old.magnitude) << design.name;

        design.redesign(*filter);
        const std::vector<double> after = tapsOf(*filter);
        ASSERT_NE(after, before) << design.name;
        for (long t = change; t < static_cast<long>(x.size()); ++t)
        {
            filter->pushSample(x[static_cast<size_t>(t)]);
            if (t < change + kHandOver)
                continue;
            const DirectSum expected = convolveAt(after, x, t);
            ASSERT_NEAR(filter->getOutput(), expected.value, 1e-12 * expected.magnitude)
                << design.name << ": change at " << change << ", sample " << t;
        }
    }
}

// Re-designs close together, several inside one block. Against a transposed
// FIR over all taps that adds each input to the coming outputs under the
// taps in force when its block began, cross-faded from the block's before
// over a block where they changed, the output agrees at every sample: an
// input keeps its taps for its whole response, however the changes overlap.
TEST(ZeroLatencyFilter, InputsKeepTheTapsInForceWhenTheyArrive)
{
    constexpr int32_t kTaps = kN / 2;
    Filter filter(CCircuitFilter::kGainStage, 1.0, kFs, 0, kN, kB);
    std::vector<double> blockTaps(kTaps);
    std::vector<double> fadingTaps(kTaps);
    std::vector<double> pending(kTaps);
    bool fading = false;
    double bound = 0.0;
    auto measure = [&]
    {
        double sum = 0.0;
        for (int32_t i = 0; i < kN; ++i)
            sum += std::fabs(filter.getTap(i));
        bound = std::max(bound, sum);
    };
    filter.setDecay(0.0, kFs);
    measure();

    const std::vector<double> x = noise(4000, 13);
    const struct
    {
        long at;
        std::function<void(Filter&)> change;
    } changes[] = {
        {1203, [](Filter& f) { f.designGainStage(3, 0, 1, 0.8, kFs); }},
        {1240, [](Filter& f) { f.designGainStage(9, 1, 0, 0.2, kFs); }},
        {1241, [](Filter& f) { f.setOutputScale(0.6); }},
        {1280, [](Filter& f) { f.setDecay(2000.0, kFs); }},
        {1300, [](Filter& f) { f.designGainStage(5, 0, 0, 0.5, kFs); }},
    };
    size_t next = 0;
    for (long t = 0; t < static_cast<long>(x.size()); ++t)
    {
        if (next < std::size(changes) && changes[next].at == t)
        {
            changes[next++].change(filter);
            measure();
        }
        if (t % kB == 0)
        {
            fadingTaps = blockTaps;
            for (int32_t k = 0; k < kTaps; ++k)
                blockTaps[static_cast<size_t>(k)] = filter.getTap(k);
            fading = t > 0 && fadingTaps != blockTaps;
        }
        const double in = x[static_cast<size_t>(t)];
        const double share = fading ? static_cast<double>(t % kB + 1) / kB : 1.0;
        for (int32_t k = 0; k < kTaps; ++k)
            pending[static_cast<size_t>(k)] +=
                (share * blockTaps[static_cast<size_t>(k)] +
                 (1.0 - share) * fadingTaps[static_cast<size_t>(k)]) *
                in;
        const double expected = pending[0];
        pending.erase(pending.begin());
        pending.push_back(0.0);
        filter.pushSample(in);
        ASSERT_NEAR(filter.getOutput(), expected, 1e-12 * bound) << "sample " << t;
    }
}

// Runs of random length (single samples through pushSample, short runs, runs
// of whole blocks on and off the block grid, in place and not) against a twin
// fed sample by sample, with re-designs between runs, some of them inside
// the hand-over of the one before: the outputs agree at every sample.
TEST(ZeroLatencyFilter, RunsEqualSampleBySample)
{
    std::mt19937 random(21);
    std::uniform_int_distribution<int32_t> runLength(1, 300);
    const std::vector<double> x = noise(9000, 14);
    for (const Design& design : designs())
        for (Timing timing : {Timing::InTime, Timing::Delayed})
        {
            std::unique_ptr<Filter> runs = design.make(timing);
            std::unique_ptr<Filter> samples = design.make(timing);
            const std::function<void(Filter&)> changes[] = {
                [](Filter& f) { f.setDecay(0.0, kFs); },
                design.redesign,
                [](Filter& f) { f.setOutputScale(0.6); },
                [](Filter& f) { f.setDecay(2000.0, kFs); },
            };
            for (Filter* f : {runs.get(), samples.get()})
                changes[0](*f);
            // The loudest design bounds the rounding.
            double bound = 0.0;
            auto measure = [&]
            {
                double sum = 0.0;
                for (int32_t i = 0; i < kN; ++i)
                    sum += std::fabs(runs->getTap(i));
                bound = std::max(bound, sum);
            };
            measure();

            // Each change comes at the first run start past its mark.
            const size_t marks[] = {0, 1500, 1510, 4000};
            size_t changedAt[std::size(changes)] = {};
            std::vector<double> out(x.size());
            std::vector<double> inPlace(x);
            size_t nextChange = 1;
            for (size_t start = 0; start < x.size();)
            {
                const size_t length =
                    std::min(x.size() - start, static_cast<size_t>(runLength(random)));
                if (nextChange < std::size(changes) && start > marks[nextChange])
                {
                    changes[nextChange](*runs);
                    changedAt[nextChange++] = start;
                    measure();
                }
                if (length == 1 && start % 2 == 0)
                {
                    runs->pushSample(x[start]);
                    out[start] = runs->getOutput();
                }
                else if (start % 3 == 0)
                {
                    runs->processBlock(&inPlace[start], &inPlace[start],
                                       static_cast<int32_t>(length));
                    std::copy_n(&inPlace[start], length, &out[start]);
                }
                else
                {
                    runs->processBlock(&x[start], &out[start], static_cast<int32_t>(length));
                }
                start += length;
            }
            ASSERT_EQ(nextChange, std::size(changes));
            nextChange = 1;
            for (size_t t = 0; t < x.size(); ++t)
            {
                if (nextChange < std::size(changes) && changedAt[nextChange] == t)
                    changes[nextChange++](*samples);
                samples->pushSample(x[t]);
                ASSERT_NEAR(out[t], samples->getOutput(), 1e-12 * bound)
                    << design.name << (timing == Timing::InTime ? " in time" : " delayed")
                    << ", sample " << t;
            }
        }
}

// Two filters through processPair, in runs of random length, against twins
// fed sample by sample: under the same taps (one transform and one pass over
// the partitions for both), while one of them cross-fades to other taps, and
// under different taps. The outputs agree at every sample.
TEST(ZeroLatencyFilter, PairsEqualSingleFilters)
{
    std::mt19937 random(31);
    std::uniform_int_distribution<int32_t> runLength(1, 200);
    const std::vector<double> x = noise(8000, 15);
    const std::vector<double> y = noise(8000, 16);
    auto make = []
    { return std::make_unique<Filter>(CCircuitFilter::kToneStack, 0.5, 0.5, 0.5, kFs, 0, kN, kB); };
    std::unique_ptr<Filter> filters[4] = {make(), make(), make(), make()};
    for (std::unique_ptr<Filter>& f : filters)
        f->setDecay(0.0, kFs);
    // Left and right of the pair, and their twins; one change each, the
    // second undone later so that the two share taps again.
    const struct
    {
        size_t mark;
        int filter;
        std::function<void(Filter&)> change;
    } changes[] = {
        {2000, 1, [](Filter& f) { f.designToneStack(7, 1, 0.9, 1.4, kFs); }},
        {2030, 0, [](Filter& f) { f.setOutputScale(0.5); }},
        {5000, 1, [](Filter& f) { f.designToneStack(0, 0, 0.5, 1.0, kFs); }},
        {5000, 0, [](Filter& f) { f.setOutputScale(1.0); }},
    };
    std::vector<double> left(x), right(y);
    size_t next = 0;
    size_t changedAt[std::size(changes)] = {};
    for (size_t start = 0; start < x.size();)
    {
        while (next < std::size(changes) && start >= changes[next].mark)
        {
            changes[next].change(*filters[changes[next].filter]);
            changedAt[next++] = start;
        }
        const size_t length = std::min(x.size() - start, static_cast<size_t>(runLength(random)));
        Filter::processPair(*filters[0], *filters[1], &left[start], &right[start],
                            static_cast<int32_t>(length));
        start += length;
    }
    next = 0;
    for (size_t t = 0; t < x.size(); ++t)
    {
        while (next < std::size(changes) && changedAt[next] == t)
        {
            changes[next].change(*filters[2 + changes[next].filter]);
            ++next;
        }
        filters[2]->pushSample(x[t]);
        filters[3]->pushSample(y[t]);
        ASSERT_NEAR(left[t], filters[2]->getOutput(), 1e-12 * 40.0) << "left, sample " << t;
        ASSERT_NEAR(right[t], filters[3]->getOutput(), 1e-12 * 40.0) << "right, sample " << t;
    }
}
