// SPDX-License-Identifier: GPL-3.0-or-later
// What the controls do with the mouse and the keyboard, in a frame without a window.
#include "gui/canimknob.h"
#include "gui/cframe.h"
#include "gui/ckickbutton.h"
#include "gui/coptionmenu.h"
#include "gui/ctextedit.h"
#include "gui/cviewcontainer.h"
#include "gui/cxypad.h"
#include "gui/icontrollistener.h"
#include "gui/optionmenupopup.h"
#include "gui/vstguieditorinterface.h"

#include "frameinputtest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace VSTGUI;

namespace
{
// Handed to the frame as its editor, so that each knob case can set `mode` before its drag; the
// knob's behaviour in the cases below follows this value.
class KnobModeEditor : public VSTGUIEditorInterface
{
public:
    int32_t getKnobMode() const override { return mode; }
    int32_t mode = kCircularMode;
};

// Writes down what a control tells its listener: "begin", "end", or the
// value at each change.
class Recorder : public IControlListener
{
public:
    // Keeps the first five characters of std::to_string, which prints six decimals: 0.25 becomes
    // "0.250000" and then "0.250", and 1 becomes "1.000". This is the form the expected call lists
    // use.
    void valueChanged(CControl* control) override { calls.push_back(std::to_string(control->getValue()).substr(0, 5)); }
    void controlBeginEdit(CControl*) override { calls.push_back("begin"); }
    void controlEndEdit(CControl*) override { calls.push_back("end"); }
    std::vector<std::string> calls;
};

// The frame is built in the constructor body, after the `editor` and `recorder` members exist. The
// destructor body forgets the frame before those members are destroyed, so the views never outlive
// the listener and editor they point to.
class FrameWithControls : public guitest::FrameInputTest
{
protected:
    FrameWithControls() { frame = new CFrame(CRect(0, 0, 200, 200), &editor); }
    ~FrameWithControls() override { frame->forget(); }

    // Hands the view to the frame as a child and returns it with its own type, so tests can keep
    // calling its methods.
    template <class T> T* add(T* view)
    {
        frame->addView(view);
        return view;
    }

    KnobModeEditor editor;
    Recorder recorder;
};
} // namespace

TEST_F(FrameWithControls, KnobFollowsTheDragInEachMode)
{
    // Linear drags move the value by 0.2 for 40 px: 0.5 becomes 0.7, and 0.9 pushed 120 px is held
    // at 1. In the relative circular case, the press at the top (0.5) and the move to the right
    // (0.8333) turn by 0.3333, so 0.2 becomes 0.5333. The plain circular case ignores its start of
    // 0.1 and lands on 0.8333.
    struct Case
    {
        const char* name;
        int32_t mode;
        int32_t modifiers;
        float start;
        CPoint down;
        CPoint to;
        float expected;
    };
    // The knob covers (0, 0) to (40, 40); its arc starts at 135 degrees
    // (lower left) and turns 270 degrees clockwise, so the top is 0.5 and the
    // right is 0.8333.
    const Case cases[] = {
        {"linear, 40 px up", kLinearMode, 0, 0.5f, {20, 20}, {20, -20}, 0.7f},
        {"linear, 40 px right", kLinearMode, 0, 0.5f, {20, 20}, {60, 20}, 0.7f},
        {"linear, ten times finer", kLinearMode, kShift, 0.5f, {20, 20}, {20, -20}, 0.52f},
        {"linear, clamped", kLinearMode, 0, 0.9f, {20, 20}, {20, -100}, 1.f},
        {"circular, jumps to the pointer", kCircularMode, 0, 0.1f, {20, 0}, {40, 20}, 0.8333f},
        {"linear mode with alt turns circular", kLinearMode, kAlt, 0.1f, {20, 0}, {40, 20}, 0.8333f},
        {"relative circular, turns by the angle", kRelativCircularMode, 0, 0.2f, {20, 0}, {40, 20}, 0.5333f},
    };
    // Each case gets a fresh knob at the same place and removes it at the end, so the next case's
    // press lands on that case's knob alone.
    for (const Case& c : cases)
    {
        auto* knob = add(new CAnimKnob(CRect(0, 0, 40, 40), &recorder, 0, nullptr));
        // With zoom factor 10, the shifted case moves 0.02, where the same 40 px move 0.2 without
        // Shift.
        knob->setZoomFactor(10.f);
        knob->setValue(c.start);
        editor.mode = c.mode;
        // Cleared per case, so the begin/end checks below see only this case's calls.
        recorder.calls.clear();
        press(c.down.x, c.down.y, kLButton | c.modifiers);
        move(c.to.x, c.to.y, kLButton | c.modifiers);
        release(c.to.x, c.to.y, kLButton | c.modifiers);
        EXPECT_NEAR(knob->getValue(), c.expected, 1e-3) << c.name;
        // At least begin, one value change and end; this guards front() and back() below.
        ASSERT_GE(recorder.calls.size(), 3u) << c.name;
        EXPECT_EQ(recorder.calls.front(), "begin") << c.name;
        EXPECT_EQ(recorder.calls.back(), "end") << c.name;
        frame->removeView(knob);
    }
}

// Wheel steps here are 0.1 plain and 0.01 with Shift: 0.5 goes to 0.6, then to 0.59. A
// Control-click sets the default value, reported as a single begin/value/end.
TEST_F(FrameWithControls, KnobTurnsByWheelAndResetsOnControlClick)
{
    auto* knob = add(new CAnimKnob(CRect(0, 0, 40, 40), &recorder, 0, nullptr));
    knob->setValue(0.5f);
    knob->setDefaultValue(0.25f);
    frame->onWheel(CPoint(20, 20), kMouseWheelAxisY, 1.f, CButtonState());
    EXPECT_FLOAT_EQ(knob->getValue(), 0.6f);
    frame->onWheel(CPoint(20, 20), kMouseWheelAxisY, -1.f, CButtonState(kShift));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.59f);
    recorder.calls.clear();
    press(20, 20, kLButton | kControl);
    release(20, 20, kLButton | kControl);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.25f);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "0.250", "end"}));
}

TEST_F(FrameWithControls, KickButtonSendsMaxThenMinOnlyWhenReleasedOverIt)
{
    auto* kick = add(new CKickButton(CRect(0, 0, 20, 20), &recorder, 3, nullptr));
    press(10, 10);
    EXPECT_EQ(kick->getValue(), 1.f);
    release(10, 10);
    EXPECT_EQ(kick->getValue(), 0.f);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "1.000", "0.000", "end"}));

    recorder.calls.clear();
    press(10, 10);
    move(50, 50);
    release(50, 50);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "0.000", "end"}));
}

TEST_F(FrameWithControls, OptionMenuPicksFromItsPopUpList)
{
    // Tag 2. Three entries give a maximum of 2, one less than the entry count.
    auto* menu = add(new COptionMenu(CRect(10, 10, 90, 30), &recorder, 2));
    for (const char* entry : {"Alpha", "Beta", "Gamma"})
        menu->addEntry(entry);
    EXPECT_EQ(menu->getMax(), 2.f);
    EXPECT_STREQ(menu->getCurrent(), "Alpha");

    press(20, 20);
    // The press opens the list as the frame's modal view; its entries are reached through
    // entryRect.
    auto* list = dynamic_cast<OptionMenuPopup*>(frame->getModalView());
    ASSERT_NE(list, nullptr);
    const CPoint gamma = list->entryRect(2).getCenter();
    // Clicking the centre of the third entry's rectangle picks index 2 and closes the list.
    press(gamma.x, gamma.y);
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_EQ(menu->getCurrentIndex(), 2);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "2.000", "end"}));

    // Keys: down from the current entry wraps nowhere; Escape keeps the value.
    recorder.calls.clear();
    press(20, 20);
    key(0, VKEY_UP);
    key(0, VKEY_RETURN);
    // Up moves from index 2 to 1, and Return commits it.
    EXPECT_EQ(menu->getCurrentIndex(), 1);
    press(20, 20);
    key(0, VKEY_ESCAPE);
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_EQ(menu->getCurrentIndex(), 1);
    press(20, 20);
    press(199, 199);  // a click outside the list closes it unchanged
    EXPECT_EQ(frame->getModalView(), nullptr);
    // Across the Up/Return, Escape and outside-click rounds, only the Return round reaches the
    // listener.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "1.000", "end"}));
}

TEST_F(FrameWithControls, TextEditCommitsOrDropsWhatIsTyped)
{
    // Inside a container, so that frame and local coordinates differ.
    auto* box = add(new CViewContainer(CRect(50, 50, 200, 200)));
    // Local (0, 0, 100, 20) inside a box at (50, 50) covers frame (50, 50) to (150, 70), so the
    // frame point (60, 60) hits it.
    auto* edit = new CTextEdit(CRect(0, 0, 100, 20), &recorder, 5, "50");
    box->addView(edit);
    press(60, 60);
    ASSERT_EQ(frame->getFocusView(), edit);
    for (char c : std::string("2x"))
        key(c);
    key(0, VKEY_BACK);
    key(0xE9);  // é, two bytes in UTF-8
    key(0, VKEY_RETURN);
    EXPECT_EQ(edit->getText(), "2\xC3\xA9");
    EXPECT_EQ(frame->getFocusView(), nullptr);
    // The commit by Return reaches the recorder as three calls.
    EXPECT_EQ(recorder.calls.size(), 3u);

    press(60, 60);
    key('9');
    // Escape drops the typed '9'; the committed text stays.
    key(0, VKEY_ESCAPE);
    EXPECT_EQ(edit->getText(), "2\xC3\xA9");

    // A click inside keeps typing; a click elsewhere commits, as Return does.
    press(60, 60);
    key('7');
    // (140, 65) still lies inside the edit's frame rectangle (50..150, 50..70).
    press(140, 65);
    EXPECT_TRUE(edit->isTyping());
    EXPECT_EQ(edit->getText(), "2\xC3\xA9");
    // (150, 150) is outside the edit, so typing ends and "7" is committed. Each session starts
    // from an empty entry, as the results show: "50" became "2é", and then "2é" became "7".
    press(150, 150);
    EXPECT_FALSE(edit->isTyping());
    EXPECT_EQ(edit->getText(), "7");
}

TEST_F(FrameWithControls, XYPadPacksBothAxesIntoItsValue)
{
    // The packed value must give back both axes to within 1e-3 at the corners and at values in
    // between.
    for (const auto& [x, y] : {std::pair{0.f, 0.f}, {0.5f, 0.25f}, {1.f, 1.f}, {0.123f, 0.987f}})
    {
        float unpackedX = -1.f;
        float unpackedY = -1.f;
        CXYPad::calculateXY(CXYPad::calculateValue(x, y), unpackedX, unpackedY);
        EXPECT_NEAR(unpackedX, x, 1e-3);
        EXPECT_NEAR(unpackedY, y, 1e-3);
    }

    // Radius 10: the handle's centre travels over (5, 5) to (105, 105).
    auto* pad = add(new CXYPad(CRect(0, 0, 110, 110)));
    pad->setRoundRectRadius(10);
    pad->setListener(&recorder);
    // The handle centre spans 100 px from 5, so (55, 30) gives x = (55 - 5) / 100 = 0.5 and y =
    // (30 - 5) / 100 = 0.25.
    press(55, 30);
    float x = 0.f;
    float y = 0.f;
    CXYPad::calculateXY(pad->getValue(), x, y);
    EXPECT_NEAR(x, 0.5f, 1e-3);
    EXPECT_NEAR(y, 0.25f, 1e-3);
    // A point far outside the pad clamps to the edges: x = 0 on the left and y = 1 at the bottom.
    move(-40, 500);
    release(-40, 500);
    CXYPad::calculateXY(pad->getValue(), x, y);
    EXPECT_EQ(x, 0.f);
    EXPECT_EQ(y, 1.f);
    EXPECT_EQ(recorder.calls.front(), "begin");
    EXPECT_EQ(recorder.calls.back(), "end");
}
