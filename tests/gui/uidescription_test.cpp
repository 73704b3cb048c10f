// SPDX-License-Identifier: GPL-3.0-or-later
// Loading UI descriptions: every class and attribute, the shared resources,
// faults reported and skipped, and files refused.
#include "guitestsupport.h"

#include "gui/canimknob.h"
#include "gui/cgradient.h"
#include "gui/ckickbutton.h"
#include "gui/conoffbutton.h"
#include "gui/ctextedit.h"
#include "gui/cvumeter.h"
#include "gui/cxypad.h"
#include "gui/uidescription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace VSTGUI;
using namespace guitest;

namespace
{
// A controller that hands itself out and keeps the sub-controllers asked of it.
class PlainController : public IController
{
public:
    // Edits from controls are ignored; only the sub-controller requests are kept.
    void valueChanged(CControl*) override {}
    // Records each requested name and creates nothing, so the view is built without a
    // sub-controller.
    IController* createSubController(UTF8StringPtr name, const IUIDescription*) override
    {
        subControllerNames.push_back(name);
        return nullptr;
    }
    std::vector<std::string> subControllerNames;
};

// Like the fixture helper, but the point is in `root`'s coordinates and the search is deep.
template <class T> T* viewAt(CViewContainer* root, CCoord x, CCoord y)
{
    return dynamic_cast<T*>(root->getViewAt(CPoint(x, y), true));
}

// True if any problem contains `text` as a substring, so the expectations can match part of a
// message.
bool mentions(const std::vector<std::string>& problems, const std::string& text)
{
    for (const std::string& problem : problems)
        if (problem.find(text) != std::string::npos)
            return true;
    return false;
}
} // namespace

// Member order matters: `resources` comes before `description`, so the resource folder is set when
// the description is parsed in SetUp.
class AllViewsDescription : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Parsing must succeed before createView can build anything.
        ASSERT_TRUE(description.parse()) << description.getParseError();
        // createView hands back the root, which the fixture releases with forget in TearDown.
        root = dynamic_cast<CViewContainer*>(description.createView("Editor", &controller));
        ASSERT_NE(root, nullptr);
    }
    void TearDown() override
    {
        // `root` stays null when SetUp stopped at an assertion, and then there is nothing to
        // release.
        if (root)
            root->forget();
    }

    TestResources resources;
    UIDescription description{dataFile("allviews.uidesc").c_str()};
    PlainController controller;
    CViewContainer* root = nullptr;
};

TEST_F(AllViewsDescription, BuildsEveryClassWithItsAttributes)
{
    EXPECT_TRUE(description.getProblems().empty()) << description.getProblems().front();
    EXPECT_EQ(root->getViewSize(), CRect(0, 0, 300, 200));
    EXPECT_EQ(root->getBackgroundColor(), CColor(0x20, 0x20, 0x20, 0xff));
    EXPECT_FALSE(root->getTransparency());
    // The description asks for one sub-controller, once.
    EXPECT_EQ(controller.subControllerNames, std::vector<std::string>{"XYPad"});

    // Template instance: the template's children at the instance's place.
    auto* group = dynamic_cast<CViewContainer*>(root->getViewAt(CPoint(15, 15)));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getViewSize(), CRect(10, 10, 70, 80));
    EXPECT_TRUE(group->getTransparency());
    EXPECT_EQ(group->getNbViews(), 2);

    // The knob's rectangle is relative to the group at (10, 10), so it covers root (20, 30) to
    // (60, 70). The point (30, 40) lies inside it, and its centre is (40, 50).
    auto* knob = viewAt<CAnimKnob>(root, 30, 40);
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getViewSize(), CRect(10, 20, 50, 60));
    EXPECT_EQ(knob->getTag(), 0);
    EXPECT_EQ(knob->getListener(), &controller);
    EXPECT_FLOAT_EQ(knob->getDefaultValue(), 0.5f);
    EXPECT_FLOAT_EQ(knob->getWheelInc(), 0.1f);
    EXPECT_EQ(knob->getHeightOfOneImage(), 40);
    // 20 images of 40 px match the 800 px strip that TestResources draws.
    EXPECT_EQ(knob->getNumSubPixmaps(), 20);
    // 3π/4 is 135 degrees and 3π/2 is 270 degrees, the arc the knob drag cases rely on.
    EXPECT_NEAR(knob->getStartAngle(), 3 * M_PI / 4, 1e-6);
    EXPECT_NEAR(knob->getRangeAngle(), 3 * M_PI / 2, 1e-6);
    EXPECT_FLOAT_EQ(knob->getZoomFactor(), 10.f);
    EXPECT_NE(knob->getBackground(), nullptr);

    auto* button = viewAt<COnOffButton>(root, 85, 15);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTag(), 1);
    EXPECT_NE(button->getBackground(), nullptr);

    auto* menu = viewAt<COptionMenu>(root, 120, 15);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getStyle(), kRoundRectStyle | kNoFrame);
    EXPECT_EQ(menu->getRoundRectRadius(), 6);
    EXPECT_EQ(menu->getFont(), kNormalFontSmaller);
    EXPECT_EQ(menu->getBackColor(), CColor(0xB2, 0xC9, 0x29, 0xff));
    EXPECT_EQ(menu->getFontColor(), kBlackCColor);

    auto* kick = viewAt<CKickButton>(root, 205, 15);
    ASSERT_NE(kick, nullptr);
    EXPECT_EQ(kick->getHeightOfOneImage(), 20);

    auto* meter = viewAt<CVuMeter>(root, 232, 20);
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->getNbLed(), 6);
    EXPECT_NE(meter->getOffBitmap(), nullptr);
    EXPECT_FLOAT_EQ(meter->getDecreaseStepValue(), 0.5f);
    EXPECT_EQ(meter->getStyle() & (kVertical | kHorizontal), kVertical);

    auto* label = viewAt<CTextLabel>(root, 85, 45);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), "Hello");
    EXPECT_EQ(label->getFont(), kNormalFont);
    EXPECT_EQ(label->getFontColor(), CColor(0xB2, 0xC9, 0x29, 0xff));
    EXPECT_EQ(label->getShadowColor(), kRedCColor);
    EXPECT_EQ(label->getHoriAlign(), kCenterText);
    EXPECT_EQ(label->getPrecision(), 2);
    EXPECT_EQ(label->getStyle(), 0);
    // -1 is also the tag an unknown control-tag name leaves, as the faults test shows.
    EXPECT_EQ(label->getTag(), -1);
    EXPECT_TRUE(label->getTransparency());
    EXPECT_FALSE(label->getMouseEnabled());

    auto* display = viewAt<CParamDisplay>(root, 85, 125);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getPrecision(), 1);
    EXPECT_EQ(display->getStyle(), kShadowText | k3DOut);
    EXPECT_EQ(display->getFont(), kNormalFontVerySmall);

    auto* edit = viewAt<CTextEdit>(root, 85, 95);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getText(), "edit me");
    EXPECT_EQ(edit->getHoriAlign(), kLeftText);
    EXPECT_EQ(edit->getFont()->getSize(), 16);
    EXPECT_EQ(edit->getFont()->getStyle(), CFontDesc::kBoldFace);
    EXPECT_EQ(edit->getFontColor(), kWhiteCColor);

    auto* pad = viewAt<CXYPad>(root, 210, 100);
    ASSERT_NE(pad, nullptr);
    // Relative to its parent container; the root point (210, 100) reaches it only through the deep
    // lookup.
    EXPECT_EQ(pad->getViewSize(), CRect(0, 0, 60, 60));
    EXPECT_EQ(pad->getFrameWidth(), 2);
    EXPECT_EQ(pad->getRoundRectRadius(), 10);
    EXPECT_EQ(pad->getFontColor(), kRedCColor);
}

TEST_F(AllViewsDescription, ResolvesColoursFontsGradientsTagsAndCustomData)
{
    struct ColourCase
    {
        const char* name;
        bool found;
        CColor expected;
    };
    // Names starting with "~ " are built-in colours. A "#" value takes 8 hex digits with alpha or
    // 6 with alpha ff. Five digits, a non-hex digit or an unknown name fail and leave the colour
    // at its white start.
    const ColourCase colours[] = {
        {"Olive", true, CColor(0xB2, 0xC9, 0x29, 0xff)},
        {"~ BlackCColor", true, kBlackCColor},
        {"~ GreyCColor", true, kGreyCColor},
        {"~ RedCColor", true, kRedCColor},
        {"~ TransparentCColor", true, kTransparentCColor},
        {"#12345680", true, CColor(0x12, 0x34, 0x56, 0x80)},
        {"#123456", true, CColor(0x12, 0x34, 0x56, 0xff)},
        {"#12345", false, kWhiteCColor},
        {"#1234567g", false, kWhiteCColor},
        {"Olive Green", false, kWhiteCColor},
    };
    for (const ColourCase& c : colours)
    {
        CColor colour = kWhiteCColor;
        EXPECT_EQ(description.getColor(c.name, colour), c.found) << c.name;
        EXPECT_EQ(colour, c.expected) << c.name;
    }

    const std::pair<const char*, CCoord> fonts[] = {
        {"~ NormalFontVeryBig", 18}, {"~ NormalFontBig", 14},     {"~ NormalFont", 12},
        {"~ NormalFontSmall", 11},   {"~ NormalFontSmaller", 10}, {"Title", 16},
    };
    // Built-in sizes run 18, 14, 12, 11 and 10 from VeryBig to Smaller; "Title" is a font the
    // description defines.
    for (const auto& [name, size] : fonts)
    {
        CFontRef font = description.getFont(name);
        ASSERT_NE(font, nullptr) << name;
        EXPECT_EQ(font->getSize(), size) << name;
    }
    EXPECT_EQ(kNormalFont->getName(), "DejaVu Sans");
    EXPECT_EQ(description.getFont("Nothing"), nullptr);

    CGradient* fade = description.getGradient("Fade");
    ASSERT_NE(fade, nullptr);
    ASSERT_EQ(fade->getColorStops().size(), 2u);
    EXPECT_EQ(fade->getColorStops()[1].start, 1.0);
    EXPECT_EQ(fade->getColorStops()[1].color, CColor(0xB2, 0xC9, 0x29, 0xff));

    // "Volume" is not a tag name in the file, so the lookup gives -1.
    EXPECT_EQ(description.getTagForName("Text"), 5);
    EXPECT_EQ(description.getTagForName("Volume"), -1);

    const UIAttributes* custom = description.getCustomAttributes("Designer");
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(*custom->getAttributeValue("KnobAction"), "2");

    const UIAttributes* editor = description.getViewAttributes("Editor");
    ASSERT_NE(editor, nullptr);
    CPoint minSize;
    EXPECT_TRUE(editor->getPointAttribute("minSize", minSize));
    EXPECT_EQ(minSize, CPoint(300, 200));
}

TEST(UIDescriptionFaults, ReportsAndSkipsWhatItCannotBuild)
{
    TestResources resources;
    UIDescription description(dataFile("problems.uidesc").c_str());
    ASSERT_TRUE(description.parse()) << description.getParseError();
    PlainController controller;
    auto* root = dynamic_cast<CViewContainer*>(description.createView("Editor", &controller));
    ASSERT_NE(root, nullptr);

    // The unknown class goes with its children; the knobs, the label and the
    // container around the self-including template stay.
    EXPECT_EQ(root->getNbViews(), 4);
    auto* missingBitmap = viewAt<CAnimKnob>(root, 20, 20);
    ASSERT_NE(missingBitmap, nullptr);
    EXPECT_EQ(missingBitmap->getBackground(), nullptr);
    // A missing bitmap leaves the knob without a background but with its tag.
    EXPECT_EQ(missingBitmap->getTag(), 0);
    auto* unknownTag = viewAt<CAnimKnob>(root, 60, 20);
    ASSERT_NE(unknownTag, nullptr);
    EXPECT_EQ(unknownTag->getTag(), -1);
    auto* label = viewAt<CTextLabel>(root, 5, 65);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), "still here");
    EXPECT_EQ(label->getFont(), kNormalFont);

    const auto& problems = description.getProblems();
    for (const char* expected :
         {"unknown view class \"CFancyDial\"", "bitmap \"gone\": cannot read", "no-such-file.png",
          "unknown bitmap \"unlisted\"", "unknown control-tag \"Volume\"",
          "unknown colour \"NoSuchColour\"", "unknown font \"NoSuchFont\"",
          "unknown template \"Missing\"", "template \"Loop\" contains itself"})
        EXPECT_TRUE(mentions(problems, expected)) << expected;
    // A problem names the line of the element that caused it.
    EXPECT_TRUE(mentions(problems, "line 12: unknown view class")) << problems.front();
    // An unknown template name builds nothing.
    EXPECT_EQ(description.createView("NoSuchTemplate", &controller), nullptr);
    root->forget();
}

TEST(UIDescriptionFaults, RefusesFilesThatAreNotDescriptions)
{
    struct Case
    {
        const char* content;
        const char* message;
    };
    const Case cases[] = {
        {"<vstgui-ui-description version=\"1\">\n<template name=\"E\">\n</vstgui-ui-description>",
         "malformed XML at line 2"},
        {"", "malformed XML"},
        {"<ui-description version=\"1\"/>", "root element must be <vstgui-ui-description>"},
        {"<vstgui-ui-description version=\"2\"/>", "unsupported UI description version \"2\""},
    };
    TestResources resources;
    for (const Case& c : cases)
    {
        // The same path is overwritten for each case. The temporary ofstream closes at the end of
        // the statement, so the whole content is on disk before parse.
        const std::string file = resources.path("refused.uidesc");
        std::ofstream(file) << c.content;
        UIDescription description(file.c_str());
        EXPECT_FALSE(description.parse()) << c.content;
        EXPECT_NE(description.getParseError().find(c.message), std::string::npos)
            << description.getParseError();
        // Every parse error names the file it came from.
        EXPECT_NE(description.getParseError().find("refused.uidesc"), std::string::npos);
        PlainController controller;
        // After a failed parse no template can be built.
        EXPECT_EQ(description.createView("E", &controller), nullptr);
    }

    // A file that cannot be read fails parse with its own message.
    UIDescription missing("does-not-exist.uidesc");
    EXPECT_FALSE(missing.parse());
    EXPECT_NE(missing.getParseError().find("cannot be read"), std::string::npos);
}
