// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's binding of controls to parameters, its delegate, re-creation
// and what it answers the host.
#include "guitestsupport.h"

#include "gui/canimknob.h"
#include "gui/ckickbutton.h"
#include "gui/ctextedit.h"
#include "gui/cvumeter.h"
#include "gui/cxypad.h"
#include "gui/optionmenupopup.h"
#include "gui/parameterchangelistener.h"
#include "gui/uidescription.h"

#include <gtest/gtest.h>

using namespace VSTGUI;
using namespace guitest;
using Edit = RecordingHandler::Edit;

namespace
{
// The knob of allviews.uidesc covers (20, 30) to (60, 70) in the frame.
constexpr CPoint kKnobCentre(40, 50);

// Checks that edits hold exactly one gesture on parameter id: a Begin, then one Perform per entry
// of values in the same order and within 1e-6, then an End. For {0.6, 0.7} that is four edits.
void expectEdits(const std::vector<Edit>& edits, Steinberg::Vst::ParamID id,
                 const std::vector<double>& values)
{
    // A failed ASSERT leaves only this helper, not the calling test, and it keeps the indexing
    // below from running past the end of edits.
    ASSERT_EQ(edits.size(), values.size() + 2);
    EXPECT_EQ(edits.front().kind, RecordingHandler::Begin);
    EXPECT_EQ(edits.back().kind, RecordingHandler::End);
    for (size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_EQ(edits[i + 1].kind, RecordingHandler::Perform);
        EXPECT_EQ(edits[i + 1].id, id);
        EXPECT_NEAR(edits[i + 1].value, values[i], 1e-6);
    }
}

// The host's knob mode is shared by every controller; each test puts it back.
class HostKnobMode
{
public:
    // Sets the host's knob mode for the life of this object; the destructor puts back
    // kCircularMode, whatever mode was set before.
    explicit HostKnobMode(Steinberg::Vst::EditController* controller, Steinberg::Vst::KnobMode mode)
        : controller(controller)
    {
        controller->setKnobMode(mode);
    }
    ~HostKnobMode() { controller->setKnobMode(Steinberg::Vst::kCircularMode); }

private:
    Steinberg::Vst::EditController* controller;
};
} // namespace

using BoundEditor = OpenEditor;

TEST_F(BoundEditor, MovedControlsEditTheirParameters)
{
    // Linear mode makes a vertical drag change the value, so the straight upward moves below are
    // what edit the knob.
    HostKnobMode linear(controller, Steinberg::Vst::kLinearMode);
    press(kKnobCentre.x, kKnobCentre.y);
    // From the default 0.5, each 20-pixel step upward adds 0.1 here: the first move performs 0.6,
    // the second 0.7.
    move(kKnobCentre.x, kKnobCentre.y - 20);
    move(kKnobCentre.x, kKnobCentre.y - 40);
    release(kKnobCentre.x, kKnobCentre.y - 40);
    // The whole drag is one gesture, and the release only ends it.
    expectEdits(controller->handler.edits, kGain, {0.6, 0.7});
    EXPECT_NEAR(controller->getParamNormalized(kGain), 0.7, 1e-6);
    // The other control on the same tag follows at once.
    EXPECT_NEAR(viewAt<CParamDisplay>(85, 125)->getValue(), 0.7f, 1e-6);

    // Cleared so each following expectEdits sees only the gesture of its own control.
    controller->handler.edits.clear();
    // A press alone on the switch gives a complete Begin, Perform 1.0, End gesture.
    press(90, 20);
    expectEdits(controller->handler.edits, kSwitch, {1.0});
    EXPECT_EQ(controller->getParamNormalized(kSwitch), 1.0);

    controller->handler.edits.clear();
    // The kick button performs 1.0 on press and 0.0 on release, both inside a single gesture.
    press(210, 20);
    release(210, 20);
    expectEdits(controller->handler.edits, kKick, {1.0, 0.0});
}

TEST_F(BoundEditor, ParameterChangesReachEveryBoundControlOnTheNextTick)
{
    auto* knob = viewAt<CAnimKnob>(kKnobCentre.x, kKnobCentre.y);
    auto* display = viewAt<CParamDisplay>(85, 125);
    auto* menu = viewAt<COptionMenu>(120, 20);
    auto* meter = viewAt<CVuMeter>(235, 20);
    ASSERT_TRUE(knob && display && menu && meter);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);

    controller->setParamNormalized(kGain, 0.25);
    controller->setParamNormalized(kMode, 1.0);
    controller->setParamNormalized(kLevel, 0.8);
    // Setting a parameter from the host does not touch the views at once; they follow only after
    // the next tick.
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);
    tick();
    EXPECT_FLOAT_EQ(knob->getValue(), 0.25f);
    EXPECT_FLOAT_EQ(display->getValue(), 0.25f);
    // With four entries, a normalized 1.0 picks the last one.
    EXPECT_STREQ(menu->getCurrent(), "Delta");
    EXPECT_FLOAT_EQ(meter->getValue(), 0.8f);
    // Changes coming from the host are not sent back as edits.
    EXPECT_TRUE(controller->handler.edits.empty());
}

TEST_F(BoundEditor, ListParameterFillsTheOptionMenu)
{
    auto* menu = viewAt<COptionMenu>(120, 20);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getNbEntries(), 4);
    const char* names[] = {"Alpha", "Beta", "Gamma", "Delta"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(menu->getEntry(i), names[i]);

    press(120, 20);
    // Pressing the menu opens its list as the frame's modal view.
    auto* list = dynamic_cast<OptionMenuPopup*>(frame->getModalView());
    ASSERT_NE(list, nullptr);
    const CPoint gamma = list->entryRect(2).getCenter();
    press(gamma.x, gamma.y);
    // Gamma is entry 2 of 4, so its normalized value is 2 / (4 - 1).
    expectEdits(controller->handler.edits, kMode, {2.0 / 3.0});
    EXPECT_STREQ(menu->getCurrent(), "Gamma");
}

TEST_F(BoundEditor, TypedTextGoesThroughTheParameter)
{
    auto* edit = viewAt<CTextEdit>(85, 95);
    ASSERT_NE(edit, nullptr);
    const std::string shown = edit->getText();
    // Only the first two characters are compared, so anything shown after the number is left out.
    EXPECT_EQ(shown.substr(0, 2), "50");

    press(85, 95);
    for (char c : std::string("abc"))
        key(c);
    key(0, VKEY_RETURN);
    // Text that does not parse performs nothing, and the field shows its old text again.
    EXPECT_TRUE(controller->handler.performed(kText).empty());
    EXPECT_EQ(edit->getText(), shown);
    EXPECT_EQ(controller->getParamNormalized(kText), 0.5);

    press(85, 95);
    for (char c : std::string("25"))
        key(c);
    key(0, VKEY_RETURN);
    ASSERT_EQ(controller->handler.performed(kText).size(), 1u);
    // Typed 25 gives a normalized 0.25, matching the 50 shown for 0.5.
    EXPECT_NEAR(controller->handler.performed(kText)[0].value, 0.25, 1e-9);
    EXPECT_EQ(edit->getText().substr(0, 2), "25");
}

TEST_F(BoundEditor, DelegateSuppliesCustomViewsAndThePadSubController)
{
    // The delegate was asked for exactly one custom view, by that name.
    EXPECT_EQ(controller->customViewNames, std::vector<std::string>{"UnitsLabel"});
    EXPECT_EQ(controller->opened, 1);

    // The pad covers (200, 90) to (260, 150) with radius 10: x = (px - 205) / 50.
    auto* pad = viewAt<CXYPad>(230, 120);
    ASSERT_NE(pad, nullptr);
    // Through the formula above: x = (230 - 205) / 50 = 0.5, and on the vertical y = (105 - 95) /
    // 50 = 0.2.
    press(230, 105);
    release(230, 105);
    // Each axis is its own parameter and gets exactly one Perform.
    const auto x = controller->handler.performed(kPadX);
    const auto y = controller->handler.performed(kPadY);
    ASSERT_EQ(x.size(), 1u);
    ASSERT_EQ(y.size(), 1u);
    EXPECT_NEAR(x[0].value, 0.5, 1e-6);
    EXPECT_NEAR(y[0].value, 0.2, 1e-6);

    controller->setParamNormalized(kPadX, 0.1);
    tick();
    float padX = 0.f;
    float padY = 0.f;
    // The pad keeps both axes in one value; calculateXY splits it, showing that a host change to
    // kPadX leaves y at 0.2.
    CXYPad::calculateXY(pad->getValue(), padX, padY);
    EXPECT_NEAR(padX, 0.1f, 1e-6);
    EXPECT_NEAR(padY, 0.2f, 1e-6);

    // Closing tells the delegate and drops the frame.
    editor->close();
    EXPECT_EQ(controller->closed, 1);
    EXPECT_EQ(editor->getFrame(), nullptr);
}

TEST_F(BoundEditor, ViewsAreRecreatedOnTheNextTick)
{
    // An unknown template is refused without scheduling a rebuild.
    EXPECT_FALSE(editor->exchangeView("NoSuchTemplate"));
    EXPECT_FALSE(editor->isRecreateViewPending());
    ASSERT_TRUE(editor->exchangeView("Small"));
    EXPECT_TRUE(editor->isRecreateViewPending());
    // The frame keeps its old size and bindings until the rebuild runs on the next tick.
    EXPECT_EQ(frame->getViewSize(), CRect(0, 0, 300, 200));
    ASSERT_NE(editor->getParameterChangeListener(kGain), nullptr);

    tick();
    EXPECT_FALSE(editor->isRecreateViewPending());
    EXPECT_EQ(frame->getViewSize(), CRect(0, 0, 100, 50));
    EXPECT_EQ(editor->getParameterChangeListener(kGain), nullptr);
    EXPECT_EQ(frame->renderOffscreen()->getPixel(50, 25), kBlueCColor);
    // Exchanging views does not open the delegate again.
    EXPECT_EQ(controller->opened, 1);

    // Rebuilding the same template gives fresh, bound views.
    ASSERT_TRUE(editor->exchangeView("Editor"));
    tick();
    // The knob is looked up again by position, since the rebuild replaced the old one.
    auto* knob = viewAt<CAnimKnob>(kKnobCentre.x, kKnobCentre.y);
    ASSERT_NE(knob, nullptr);
    controller->setParamNormalized(kGain, 0.9);
    tick();
    EXPECT_FLOAT_EQ(knob->getValue(), 0.9f);
}

TEST_F(BoundEditor, AnswersTheHostAboutSizeKnobModeAndParameters)
{
    Steinberg::ViewRect size;
    ASSERT_EQ(editor->getSize(&size), Steinberg::kResultOk);
    EXPECT_EQ(size.getWidth(), 300);
    EXPECT_EQ(size.getHeight(), 200);
    // The editor does not resize, so checkSizeConstraint pulls any asked-for size back to 300 by
    // 200.
    EXPECT_EQ(editor->canResize(), Steinberg::kResultFalse);
    Steinberg::ViewRect larger(0, 0, 500, 400);
    editor->checkSizeConstraint(&larger);
    EXPECT_EQ(larger.getWidth(), 300);
    EXPECT_EQ(larger.getHeight(), 200);

    // Each host knob mode paired with the editor's own constant it must answer.
    const std::pair<Steinberg::Vst::KnobMode, int32_t> modes[] = {
        {Steinberg::Vst::kCircularMode, kCircularMode},
        {Steinberg::Vst::kRelativCircularMode, kRelativCircularMode},
        {Steinberg::Vst::kLinearMode, kLinearMode},
    };
    for (const auto& [host, expected] : modes)
    {
        // Put back to circular at the end of each iteration.
        HostKnobMode mode(controller, host);
        EXPECT_EQ(editor->getKnobMode(), expected);
    }

    // Preset to 99 so finding kGain afterwards shows the call filled it in.
    Steinberg::Vst::ParamID id = 99;
    EXPECT_EQ(editor->findParameter(40, 50, id), Steinberg::kResultTrue);
    EXPECT_EQ(id, kGain);
    // No bound control lies under (100, 45).
    EXPECT_EQ(editor->findParameter(100, 45, id), Steinberg::kResultFalse);
    // With privateId set to kGain, the point under the knob now answers kResultFalse.
    controller->privateId = kGain;
    EXPECT_EQ(editor->findParameter(40, 50, id), Steinberg::kResultFalse);
}

TEST_F(BoundEditor, RightClickOpensTheDelegatesContextMenu)
{
    // Without offerContextMenu the right click opens nothing.
    press(150, 150, kRButton);
    EXPECT_EQ(frame->getModalView(), nullptr);
    controller->offerContextMenu = true;
    press(150, 150, kRButton);
    auto* list = dynamic_cast<OptionMenuPopup*>(frame->getModalView());
    ASSERT_NE(list, nullptr);
    // entryAt maps the centre of entry 1's rectangle back to index 1.
    EXPECT_EQ(list->entryAt(list->entryRect(1).getCenter()), 1);
    key(0, VKEY_ESCAPE);
    EXPECT_EQ(frame->getModalView(), nullptr);
}

TEST(VST3EditorSetup, DescriptionThatCannotBeReadGivesAnEditorThatDoesNotOpen)
{
    TestResources resources;
    auto* controller = new TestController;
    auto* editor = new VST3Editor(controller, "Editor", "missing.uidesc");
    // An unreadable description makes open fail and both attached calls below answer kResultFalse.
    EXPECT_FALSE(editor->open(nullptr, PlatformType::kDefaultNative));
    EXPECT_EQ(editor->attached(reinterpret_cast<void*>(1), Steinberg::kPlatformTypeX11EmbedWindowID),
              Steinberg::kResultFalse);
    EXPECT_EQ(editor->attached(nullptr, "HWND"), Steinberg::kResultFalse);
    // Nothing opened, so the delegate was never told to open.
    EXPECT_EQ(controller->opened, 0);
    // Both were made with new in this test, so it releases them itself.
    editor->release();
    controller->release();
}
