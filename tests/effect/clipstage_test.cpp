// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/clipstage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

double clip(CClipStage& stage, double x)
{
    stage.process(x);
    return stage.getOutput();
}

struct ClipCase
{
    int table;
    double x;
    double expected;
};

TEST(ClipStage, ValuesAtTablePointsBetweenThemAndBeyondTheEnds)
{
    const ClipCase cases[] = {
        {0, -1.0, 1.0},
        {0, 0.0, -1.68106e-08},
        {0, 1.0, -0.934102},
        {0, 0.01, (-1.68106e-08 + -0.0261631) / 2},         // halfway between entries 50 and 51
        {0, -0.6, 0.7604941},                               // entry 20
        {0, 0.72, -0.917602},                               // entry 86
        {0, -1.01, 1.0 - (0.9996663 - 1.0) / 2},            // below -1: first segment continued
        {0, 3.0, -0.934102 + (-0.934102 + 0.933735) * 100}, // far above: last segment continued
        {1, -0.34, 1.0},                                    // maximum of the folding curve
        {1, 0.34, -0.965188},                               // its minimum
        {1, 2.0, -0.494741},
        {1, -2.0, 0.5211989},
        {2, 0.98, -0.824405}, // third selection: the folding curve
    };
    for (const ClipCase& c : cases)
    {
        CClipStage stage;
        stage.selectTable(c.table);
        EXPECT_NEAR(clip(stage, c.x), c.expected, 1e-9) << "table " << c.table << " x " << c.x;
    }
}

TEST(ClipStage, OutOfRangeSelectionAndResetGiveTheSoftCurve)
{
    for (int index : {3, -1, 100})
    {
        CClipStage stage;
        stage.selectTable(1);
        stage.selectTable(index);
        EXPECT_DOUBLE_EQ(clip(stage, -1.0), 1.0) << "index " << index;
    }
    CClipStage stage;
    stage.selectTable(1);
    stage.process(0.5);
    stage.reset();
    EXPECT_EQ(stage.getOutput(), 0.0);
    EXPECT_DOUBLE_EQ(clip(stage, 1.0), -0.934102);
}

// The curves' shapes guard every entry against a mistyped digit: the soft
// curve falls throughout; the folding curve rises to its maximum at entry 33,
// falls to its minimum at entry 67 and rises again.
TEST(ClipStage, CurvesHaveTheirShapeAtEveryEntry)
{
    CClipStage soft;
    CClipStage fold;
    fold.selectTable(1);
    double previousSoft = clip(soft, -1.0);
    double previousFold = clip(fold, -1.0);
    for (int k = 1; k < CShapeTable::kEntries; ++k)
    {
        const double x = -1.0 + 0.02 * k;
        const double s = clip(soft, x);
        const double f = clip(fold, x);
        EXPECT_LT(s, previousSoft) << "soft curve at entry " << k;
        if (k <= 33 || k > 67)
            EXPECT_GT(f, previousFold) << "folding curve at entry " << k;
        else
            EXPECT_LT(f, previousFold) << "folding curve at entry " << k;
        previousSoft = s;
        previousFold = f;
    }
}

TEST(ClipStage, HugeAndNonFiniteInputsStayOnTheEndLines)
{
    CClipStage stage;
    EXPECT_NEAR(clip(stage, 1e12), -0.934102 + (-0.934102 + 0.933735) / 0.02 * (1e12 - 1), 1.0);
    EXPECT_GT(clip(stage, -1e300), 1e298);
    EXPECT_TRUE(std::isnan(clip(stage, std::nan(""))));
}

} // namespace
