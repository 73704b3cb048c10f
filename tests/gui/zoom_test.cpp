// SPDX-License-Identifier: GPL-3.0-or-later
// The editor zoomed as a whole: bitmaps from the copy that fits the zoom,
// pictures of the zoomed size with the same content and sharp text, mouse
// positions scaled back to the views, and the size the host is told.
#include "glyphedges.h"
#include "guitestsupport.h"

#include "gui/cbitmap.h"
#include "gui/optionmenupopup.h"
#include "gui/uidescription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

using namespace VSTGUI;
using namespace guitest;
using namespace Steinberg;

namespace
{
// A two-frame strip whose frames are filled with red `base` and `base + 1`,
// `scale` pixels per unit of a 10 x 10 frame.
void writeStrip(const std::string& path, int scale, uint8_t base)
{
    COffscreenContext image(10 * scale, 20 * scale);
    image.setFillColor(CColor(base, 0, 0));
    image.drawRect(CRect(0, 0, 10 * scale, 10 * scale), kDrawFilled);
    image.setFillColor(CColor(static_cast<uint8_t>(base + 1), 0, 0));
    image.drawRect(CRect(0, 10 * scale, 10 * scale, 20 * scale), kDrawFilled);
    image.writePNG(path);
}

// `image` enlarged twice, as a bitmap without a finer copy is: what
// stretching the unzoomed picture would show.
std::unique_ptr<COffscreenContext> stretchTwice(const COffscreenContext& image,
                                                const TestResources& resources)
{
    image.writePNG(resources.path("plain.png"));
    CBitmap bitmap("plain.png");
    auto stretched =
        std::make_unique<COffscreenContext>(image.getWidth() * 2, image.getHeight() * 2);
    stretched->scale(2);
    bitmap.draw(stretched.get(), CRect(0, 0, image.getWidth(), image.getHeight()));
    return stretched;
}

constexpr CColor kPanel(0x20, 0x20, 0x20);
constexpr CColor kOlive(0xB2, 0xC9, 0x29);
const CRect kHelloLabel(80, 40, 180, 56);
} // namespace

TEST(BitmapCopies, EachZoomDrawsTheNearestFinerCopy)
{
    TestResources resources;
    writeStrip(resources.path("swatch.png"), 1, 10);
    writeStrip(resources.path("swatch#2x.png"), 2, 20);
    writeStrip(resources.path("swatch#3x.png"), 3, 30);
    writeStrip(resources.path("misfit#2x.png"), 1, 40);
    {
        std::ofstream xml(resources.path("copies.uidesc"));
        // Copies listed before and after their bitmap; one of the wrong size,
        // one without a bitmap.
        xml << R"(<vstgui-ui-description version="1"><bitmaps>
            <bitmap name="swatch#3x" path="swatch#3x.png"/>
            <bitmap name="swatch" path="swatch.png"/>
            <bitmap name="swatch#2x" path="swatch#2x.png"/>
            <bitmap name="swatch#1.5x" path="misfit#2x.png"/>
            <bitmap name="lonely#2x" path="swatch#2x.png"/>
            <bitmap name="hash#tag" path="swatch.png"/>
            </bitmaps></vstgui-ui-description>)";
    }
    UIDescription description(resources.path("copies.uidesc").c_str());
    ASSERT_TRUE(description.parse());
    CBitmap* swatch = description.getBitmap("swatch");
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->getScaleFactors(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(swatch->getWidth(), 10);
    EXPECT_EQ(swatch->getHeight(), 20);
    EXPECT_EQ(description.getProblems().size(), 2u) << "the misfit and the lonely copy";
    EXPECT_EQ(description.getBitmap("lonely"), nullptr);
    EXPECT_NE(description.getBitmap("hash#tag"), nullptr) << "a name that only contains '#'";

    // Zoom -> red of the second frame drawn (copy base + 1).
    const std::pair<double, int> cases[] = {{1, 11},   {1.25, 21}, {1.5, 21}, {2, 21},
                                            {2.5, 31}, {3, 31},    {4, 31}};
    for (const auto& [zoom, red] : cases)
    {
        const auto side = static_cast<int32_t>(std::ceil(10 * zoom));
        COffscreenContext context(side, side);
        context.scale(zoom);
        swatch->draw(&context, CRect(0, 0, 10, 10), CPoint(0, 10));
        EXPECT_EQ(context.getPixel(side / 2, side / 2).red, red) << "zoom " << zoom;
    }
}

using ZoomedEditor = OpenEditor;

TEST_F(ZoomedEditor, PictureHasTheZoomedSizeTheSameContentAndSharpText)
{
    const auto plain = frame->renderOffscreen();
    ASSERT_TRUE(editor->setZoomFactor(2));
    EXPECT_EQ(frame->getZoom(), 2);
    EXPECT_EQ(frame->getWidth(), 300) << "views keep their own size";
    const auto zoomed = frame->renderOffscreen();
    ASSERT_EQ(zoomed->getWidth(), 600);
    ASSERT_EQ(zoomed->getHeight(), 400);

    // Shrunk back by averaging 2 x 2 blocks, the picture is the plain one
    // up to the finer anti-aliasing of edges.
    double difference = 0;
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 300; ++x)
        {
            const CColor expected = plain->getPixel(x, y);
            int sum[3] = {0, 0, 0};
            for (int32_t dy = 0; dy < 2; ++dy)
                for (int32_t dx = 0; dx < 2; ++dx)
                {
                    const CColor c = zoomed->getPixel(2 * x + dx, 2 * y + dy);
                    sum[0] += c.red;
                    sum[1] += c.green;
                    sum[2] += c.blue;
                }
            difference += std::abs(sum[0] / 4.0 - expected.red) +
                          std::abs(sum[1] / 4.0 - expected.green) +
                          std::abs(sum[2] / 4.0 - expected.blue);
        }
    EXPECT_LT(difference / (300 * 200 * 3), 2.0) << "mean difference per channel";
    // Bitmaps land where their views are: the knob's frame, the switch.
    EXPECT_EQ(zoomed->getPixel(80, 100).red, 9 * kStripRedStep);
    EXPECT_EQ(zoomed->getPixel(180, 40), kToggleOff);

    // Text is drawn at the zoom, not stretched: a glyph's edge spans at most
    // two pixels (but for a few along shallow curves), where the stretched
    // plain picture blurs it wider.
    const CRect label2x(kHelloLabel.left * 2, kHelloLabel.top * 2, kHelloLabel.right * 2,
                        kHelloLabel.bottom * 2);
    const auto sharp = glyphEdgeWidths(*zoomed, label2x, kPanel, kOlive);
    const auto stretched =
        glyphEdgeWidths(*stretchTwice(*plain, resources), label2x, kPanel, kOlive);
    EXPECT_GT(sharp.size(), 20u) << "the label's text is where it is looked for";
    EXPECT_GE(shareAtMost(sharp, 2), 0.95);
    EXPECT_LT(shareAtMost(stretched, 2), 0.8)
        << "the measure must tell stretched text from sharp text";
}

TEST_F(ZoomedEditor, MouseInWindowPixelsReachesTheViewDrawnThere)
{
    // The window reports pixels; each control must get the point of itself
    // that is drawn there. Points below are in view units, sent as pixels.
    constexpr double kZoom = 1.5;
    ASSERT_TRUE(editor->setZoomFactor(kZoom));
    const auto pixels = [](CCoord x, CCoord y) { return CPoint(x * kZoom, y * kZoom); };
    const auto down = [&](CCoord x, CCoord y)
    {
        CPoint at = pixels(x, y);
        frame->platformOnMouseDown(at, CButtonState(kLButton));
    };
    const auto drag = [&](CCoord x, CCoord y)
    {
        CPoint at = pixels(x, y);
        frame->platformOnMouseMoved(at, CButtonState(kLButton));
    };
    const auto up = [&](CCoord x, CCoord y)
    {
        CPoint at = pixels(x, y);
        frame->platformOnMouseUp(at, CButtonState(kLButton));
    };

    // Switch (80, 10)-(100, 30).
    down(90, 20);
    up(90, 20);
    EXPECT_EQ(controller->getParamNormalized(kSwitch), 1.0);

    // Knob centred at (40, 50), dragged up 40 units: as unzoomed, 0.5 -> 0.7.
    controller->setKnobMode(Vst::kLinearMode);
    down(40, 50);
    drag(40, 30);
    drag(40, 10);
    up(40, 10);
    EXPECT_NEAR(controller->getParamNormalized(kGain), 0.7, 1e-6);
    controller->setKnobMode(Vst::kCircularMode);

    // The option menu's pop-up list, then its third entry.
    down(120, 20);
    auto* list = dynamic_cast<OptionMenuPopup*>(frame->getModalView());
    ASSERT_NE(list, nullptr);
    const CPoint gamma = list->entryRect(2).getCenter();
    down(gamma.x, gamma.y);
    EXPECT_NEAR(controller->getParamNormalized(kMode), 2.0 / 3.0, 1e-6);

    // The pad (200, 90)-(260, 150), radius 10: x = (px - 205) / 50.
    down(230, 105);
    up(230, 105);
    EXPECT_NEAR(controller->getParamNormalized(kPadX), 0.5, 1e-6);
    EXPECT_NEAR(controller->getParamNormalized(kPadY), 0.2, 1e-6);

    // The text edit (80, 90)-(180, 110) takes the keys after a click.
    down(85, 95);
    for (char c : std::string("25"))
        key(c);
    key(0, VKEY_RETURN);
    EXPECT_NEAR(controller->getParamNormalized(kText), 0.25, 1e-9);
}

TEST_F(ZoomedEditor, HostScaleIsLimitedToTheSupportedZooms)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Host scale -> size the host is told (the template is 300 x 200).
    const std::tuple<float, int32, int32> cases[] = {
        {2.0f, 600, 400}, {1.5f, 450, 300},  {1.25f, 375, 250},
        {0.0f, 300, 200}, {-1.0f, 300, 200}, {nan, 300, 200},
        {0.5f, 300, 200}, {5.0f, 900, 600},  {infinity, 900, 600},
    };
    for (const auto& [scale, width, height] : cases)
    {
        EXPECT_EQ(editor->setContentScaleFactor(scale), kResultTrue);
        ViewRect size;
        ASSERT_EQ(editor->getSize(&size), kResultOk);
        EXPECT_EQ(size.getWidth(), width) << scale;
        EXPECT_EQ(size.getHeight(), height) << scale;
        EXPECT_EQ(frame->getDeviceSize().getWidth(), width) << scale;
    }

    // The fixed-size template stays fixed at its zoom.
    editor->setContentScaleFactor(2.0f);
    ViewRect asked(0, 0, 100, 1000);
    ASSERT_EQ(editor->checkSizeConstraint(&asked), kResultTrue);
    EXPECT_EQ(asked.getWidth(), 600);
    EXPECT_EQ(asked.getHeight(), 400);
}
