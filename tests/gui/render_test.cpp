// SPDX-License-Identifier: GPL-3.0-or-later
// Off-screen rendering of a described editor, checked pixel by pixel where a
// wrong frame, state or text would show.
#include "guitestsupport.h"

#include "gui/canimknob.h"
#include "gui/conoffbutton.h"
#include "gui/cvumeter.h"

#include <gtest/gtest.h>

using namespace VSTGUI;
using namespace guitest;

namespace
{
// Pixels of `rect` that differ from `background`.
int pixelsUnlike(const COffscreenContext& image, const CRect& rect, const CColor& background)
{
    int count = 0;
    for (auto y = static_cast<int32_t>(rect.top); y < rect.bottom; ++y)
        for (auto x = static_cast<int32_t>(rect.left); x < rect.right; ++x)
            count += image.getPixel(x, y) != background;
    return count;
}

constexpr CColor kPanel(0x20, 0x20, 0x20);
} // namespace

using RenderedEditor = OpenEditor;

TEST_F(RenderedEditor, KnobShowsTheFrameOfItsValue)
{
    auto* knob = viewAt<CAnimKnob>(30, 40);
    ASSERT_NE(knob, nullptr);
    // Frame = floor(value * (frames - 1)); the knob's centre is at (40, 50).
    const std::pair<float, int> cases[] = {{0.f, 0}, {0.26f, 4}, {0.5f, 9}, {0.999f, 18}, {1.f, 19}};
    for (const auto& [value, frameIndex] : cases)
    {
        knob->setValue(value);
        auto image = frame->renderOffscreen();
        EXPECT_EQ(image->getPixel(40, 50).red, kStripRedStep * frameIndex) << "value " << value;
    }
}

TEST_F(RenderedEditor, OnOffButtonFlipsOnClick)
{
    auto* button = viewAt<COnOffButton>(85, 15);
    ASSERT_NE(button, nullptr);
    for (const CColor& expected : {kToggleOff, kToggleOn, kToggleOff})
    {
        EXPECT_EQ(frame->renderOffscreen()->getPixel(90, 20), expected);
        CPoint where(90, 20);
        frame->onMouseDown(where, CButtonState(kLButton));
        frame->onMouseUp(where, CButtonState(kLButton));
    }
}

TEST_F(RenderedEditor, LabelsDrawTheirTextAndNothingElse)
{
    auto image = frame->renderOffscreen();
    // "Hello" in olive on the transparent label; the empty label next below
    // leaves the panel colour untouched.
    EXPECT_GT(pixelsUnlike(*image, CRect(80, 40, 180, 56), kPanel), 40);
    EXPECT_EQ(pixelsUnlike(*image, CRect(80, 60, 180, 76), kPanel), 0);
    // Glyph edges blend into the panel; their cores carry the font colour.
    int olive = 0;
    for (int x = 80; x < 180; ++x)
        for (int y = 40; y < 56; ++y)
            olive += image->getPixel(x, y).green > 150 && image->getPixel(x, y).blue < 80;
    EXPECT_GT(olive, 10);

    // The option menu shows its current entry in black on olive.
    controller->setParamNormalized(kMode, 1.0);
    tick();
    image = frame->renderOffscreen();
    int black = 0;
    for (int x = 112; x < 188; ++x)
        for (int y = 12; y < 28; ++y)
            black += image->getPixel(x, y).red < 60;
    EXPECT_GT(black, 10);
}

TEST_F(RenderedEditor, BitmapsAndMetersFillTheirAreas)
{
    auto* meter = viewAt<CVuMeter>(232, 20);
    ASSERT_NE(meter, nullptr);
    meter->setValue(0.5f);
    auto image = frame->renderOffscreen();
    // Six LEDs over 60 pixels: half lit, from the bottom.
    EXPECT_EQ(image->getPixel(235, 15), kMeterOff);
    EXPECT_EQ(image->getPixel(235, 38), kMeterOff);
    EXPECT_EQ(image->getPixel(235, 42), kMeterOn);
    EXPECT_EQ(image->getPixel(235, 68), kMeterOn);

    // Nine-part panel stretched over 300 x 50: fixed corners, repeated edges
    // and centre.
    EXPECT_EQ(image->getPixel(1, 151), kPanelCorner);
    EXPECT_EQ(image->getPixel(298, 198), kPanelCorner);
    EXPECT_EQ(image->getPixel(150, 151), kPanelEdge);
    EXPECT_EQ(image->getPixel(1, 175), kPanelEdge);
    EXPECT_EQ(image->getPixel(150, 175), kPanelCentre);

    EXPECT_TRUE(image->writePNG(std::string(ORVEX_BINARY_DIR) + "/gui-allviews.png"));
}
