// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/viewattributetext.h"

#include <gtest/gtest.h>

using namespace Steinberg::Vst::Duzi2ZAZ3;

TEST(ViewAttributeText, Pairs)
{
    struct Case
    {
        const char* text;
        int32_t x;
        int32_t y;
    };
    const Case cases[] = {
        {"150, 160", 150, 160}, {"14,-4", 14, -4}, {"  7 ,  9", 7, 9},
        {"42", 0, 0},           {"", 0, 0},        {"left, 5", 0, 5},
    };
    for (const Case& c : cases)
    {
        const AttributePair pair = parseAttributePair(c.text);
        EXPECT_EQ(pair.x, c.x) << '"' << c.text << '"';
        EXPECT_EQ(pair.y, c.y) << '"' << c.text << '"';
    }
}

TEST(ViewAttributeText, AnalogMeterFramesFromTheName)
{
    struct Case
    {
        const char* name;
        double frameHeight;
        double restFrame;
    };
    const Case cases[] = {
        {"AnalogMeterView_H65_Z52", 65.0, 52.0}, {"InvertedAnalogMeterView_H65_Z52", 65.0, 52.0},
        {"AnalogMeterView_H32.5_Z1", 32.5, 1.0}, {"AnalogMeterView", 0.0, 0.0},
        {"AnalogMeterView_H65", 65.0, 0.0},      {"AnalogMeterView_Z52", 0.0, 52.0},
        {"AnalogMeterView_Hx_Z52", 0.0, 52.0},   {"AnalogMeterView_Hnan_Zinf", 0.0, 0.0},
    };
    for (const Case& c : cases)
    {
        const AnalogMeterFrames frames = parseAnalogMeterFrames(c.name);
        EXPECT_DOUBLE_EQ(frames.frameHeight, c.frameHeight) << c.name;
        EXPECT_DOUBLE_EQ(frames.restFrame, c.restFrame) << c.name;
    }
}

TEST(ViewAttributeText, PadParameterIdsFromTheName)
{
    const auto joystick = parsePadParameterIds("Joystick_X32773_Y32774");
    ASSERT_TRUE(joystick);
    EXPECT_EQ(joystick->x, 32773u);
    EXPECT_EQ(joystick->y, 32774u);

    const auto trackpad = parsePadParameterIds("TrackPad_X0_Y7");
    ASSERT_TRUE(trackpad);
    EXPECT_EQ(trackpad->x, 0u);
    EXPECT_EQ(trackpad->y, 7u);

    for (const char* refused : {"Joystick_Y32774_X32773", "Joystick_X32773", "TrackPad_Y1", ""})
        EXPECT_FALSE(parsePadParameterIds(refused)) << '"' << refused << '"';
}
