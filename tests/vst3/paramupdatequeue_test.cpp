// SPDX-License-Identifier: GPL-3.0-or-later
// The sample-accurate ramp the effect pulls from the host's automation points.
#include "tests/hostlists.h"
#include "vst3/paramupdatequeue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using Steinberg::int32;
using Steinberg::Vst::Duzi2ZAZ3::CVSTParamUpdateQueue;

namespace
{

using Points = std::vector<std::pair<int32, double>>;
using Ramp = std::map<int32, double>; // offset -> value handed out

// Runs one block the way the effect does: one getNextValue per frame.
Ramp runBlock(CVSTParamUpdateQueue& queue, const Points& points, int32 blockSize)
{
    orvex::test::ValueQueue hostQueue(9, points);
    queue.setQueue(&hostQueue, blockSize);
    EXPECT_EQ(queue.getParameterIndex(), 9);
    Ramp ramp;
    for (int32 i = 0; i < blockSize; ++i)
    {
        double value = -1.0;
        if (queue.getNextValue(value))
        {
            EXPECT_TRUE(std::isfinite(value)) << "offset " << i;
            ramp[i] = value;
        }
        else
        {
            EXPECT_EQ(value, -1.0) << "nothing due, yet the output was written at " << i;
        }
    }
    queue.setQueue(nullptr, 0);
    return ramp;
}

} // namespace

TEST(ParamUpdateQueue, PointAtBlockStartAloneHandsOutNothing)
{
    int32 granularity = 1;
    CVSTParamUpdateQueue queue(&granularity);
    EXPECT_TRUE(runBlock(queue, {{0, 0.7}}, 64).empty());
    double value = 0.0;
    EXPECT_FALSE(queue.getNextValue(value)) << "an unbound queue never hands out a value";
}

TEST(ParamUpdateQueue, RampHandsOutValuesAtGranularityStepsAndItsEnd)
{
    const struct
    {
        int32 granularity;
        std::vector<int32> offsets;
    } cases[] = {
        {1, {}}, // every offset from 1 to 63, filled in below
        {16, {16, 32, 48, 63}},
        {0, {63}},
    };
    for (auto c : cases)
    {
        if (c.granularity == 1)
            for (int32 i = 1; i < 64; ++i)
                c.offsets.push_back(i);
        CVSTParamUpdateQueue queue(&c.granularity);
        // The ramp starts at 0.0, the value the queue holds already, so
        // offset 0 brings nothing new.
        const Ramp ramp = runBlock(queue, {{0, 0.0}, {63, 1.0}}, 64);
        ASSERT_EQ(ramp.size(), c.offsets.size()) << "granularity " << c.granularity;
        for (int32 offset : c.offsets)
        {
            ASSERT_TRUE(ramp.count(offset))
                << "granularity " << c.granularity << " offset " << offset;
            EXPECT_NEAR(ramp.at(offset), offset / 63.0, 1e-12);
        }
        EXPECT_EQ(ramp.at(63), 1.0);
    }
}

TEST(ParamUpdateQueue, PointsAtTheSameOffsetJumpToTheLaterValue)
{
    int32 granularity = 1;
    CVSTParamUpdateQueue queue(&granularity);
    Ramp ramp = runBlock(queue, {{0, 0.0}, {10, 0.5}, {10, 0.9}, {20, 0.4}}, 32);
    EXPECT_NEAR(ramp.at(9), 0.45, 1e-12);
    EXPECT_EQ(ramp.at(10), 0.9);
    EXPECT_NEAR(ramp.at(15), 0.65, 1e-12);
    EXPECT_EQ(ramp.at(20), 0.4);
    EXPECT_EQ(ramp.size(), 20u);

    // A jump with nothing after it holds the later value.
    ramp = runBlock(queue, {{0, 0.4}, {5, 0.6}, {5, 0.1}, {5, 0.2}}, 16);
    EXPECT_EQ(ramp.at(5), 0.2);
    EXPECT_EQ(ramp.size(), 5u);
}

TEST(ParamUpdateQueue, RampHoldsAfterItsLastPoint)
{
    int32 granularity = 1;
    CVSTParamUpdateQueue queue(&granularity);
    // Ending in a flat stretch: the ramp's end value still arrives.
    Ramp ramp = runBlock(queue, {{0, 0.0}, {10, 1.0}, {20, 1.0}}, 32);
    EXPECT_EQ(ramp.at(10), 1.0);
    EXPECT_EQ(ramp.rbegin()->first, 10);

    // Ending before the block does: nothing beyond the last point's value.
    ramp = runBlock(queue, {{0, 1.0}, {40, 0.0}}, 64);
    EXPECT_EQ(ramp.at(40), 0.0);
    EXPECT_EQ(ramp.rbegin()->first, 40);
}

TEST(ParamUpdateQueue, EachBlockContinuesFromWhereTheLastEnded)
{
    int32 granularity = 1;
    CVSTParamUpdateQueue queue(&granularity);
    runBlock(queue, {{0, 0.0}, {63, 1.0}}, 64);

    // Reversing ramp: offset 0 is where the last block ended, nothing new.
    Ramp ramp = runBlock(queue, {{0, 1.0}, {63, 0.0}}, 64);
    EXPECT_FALSE(ramp.count(0));
    EXPECT_NEAR(ramp.at(1), 1.0 - 1.0 / 63.0, 1e-12);

    // A block whose last point lies before its end, then one whose first
    // point lies after its start: the ramp runs from the held value.
    runBlock(queue, {{0, 0.0}, {40, 1.0}}, 64);
    ramp = runBlock(queue, {{20, 0.5}}, 64);
    EXPECT_NEAR(ramp.at(10), 0.75, 1e-12);
    EXPECT_EQ(ramp.at(20), 0.5);
    EXPECT_EQ(ramp.rbegin()->first, 20);
}
