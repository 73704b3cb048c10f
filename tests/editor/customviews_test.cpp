// SPDX-License-Identifier: GPL-3.0-or-later
// The framework's custom views and sub-controllers, built by the editor's
// factory from a description of their own and driven as a user drives them.
#include "editor/ckickbuttonxt.h"
#include "editor/cpadcontrollerxt.h"
#include "editor/ctexteditxt.h"
#include "editor/ctextlabelxt.h"
#include "editor/cvumeterxt.h"
#include "editor/cxypadxt.h"
#include "editor/vst3editorxt.h"
#include "editortestsupport.h"
#include "gui/coffscreencontext.h"
#include "gui/conoffbutton.h"
#include "gui/cvstguitimer.h"
#include "gui/resourcepath.h"
#include "gui/uidescription.h"
#include "testeffect.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::Duzi2ZAZ3;
using namespace editortest;
using namespace VSTGUI;

namespace
{

namespace fs = std::filesystem;

// Colours of the painted bitmaps.
const CColor kLit(0, 255, 0);
const CColor kUnlit(40, 40, 40);
// Frame k of the needle strip is this red.
uint8_t needleRed(int frame)
{
    // Frame 0 gives 10 and frame 7 gives 220, so each of the eight frames has its own red that
    // fits in a byte. Rows 40 to 49 of the needle picture are frame 4, red 130. Tests read a
    // pixel's red channel to tell which frame a meter drew.
    return static_cast<uint8_t>(30 * frame + 10);
}

// Writes a width × height PNG in which each row y is one solid colour from colourOfRow, so a test
// can tell frames or states apart by the colour at a row.
void paintPng(const fs::path& path, int width, int height,
              const std::function<CColor(int y)>& colourOfRow)
{
    // Each row is filled as an opaque rectangle one pixel high, so the ARGB32 surface stays fully
    // opaque.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    for (int y = 0; y < height; ++y)
    {
        const CColor c = colourOfRow(y);
        // CColor components are 0 to 255 bytes and cairo takes 0 to 1 doubles, hence the division
        // by 255.
        cairo_set_source_rgb(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
        cairo_rectangle(cr, 0, y, width, 1);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

// The pictures are painted once per suite. Each test gets a fresh controller and a handler that
// records its edits. Each test also gets an editor opened from the test description, and these are
// torn down in reverse order after every test.
class CustomViews : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps two runs of the suite from sharing the folder, or from deleting
        // each other's pictures.
        folder = fs::temp_directory_path() / ("orvex-customviews-" + std::to_string(getpid()));
        fs::create_directories(folder);
        // The LED pictures are plain lit and unlit fills, 100 rows high.
        paintPng(folder / "ledon.png", 10, 100, [](int) { return kLit; });
        paintPng(folder / "ledoff.png", 10, 100, [](int) { return kUnlit; });
        // Eight frames of ten rows.
        paintPng(folder / "needle.png", 20, 80,
                 [](int y) { return CColor(needleRed(y / 10), 0, 0); });
        // The kick picture is 40 rows: the top 20 are blue and the bottom 20 are yellow.
        paintPng(folder / "kick.png", 20, 40,
                 [](int y) { return y < 20 ? CColor(0, 0, 255) : CColor(255, 255, 0); });
    }

    // Removes the folder and every picture in it after the suite's last test.
    static void TearDownTestSuite() { fs::remove_all(folder); }

    // The resource path is set before the editor is built, so the bitmap names in the description
    // resolve against the painted folder.
    void SetUp() override
    {
        setResourceBasePath(folder.string());
        controller = new TestController(effect);
        ASSERT_EQ(controller->initialize(nullptr), kResultOk);
        // Every edit the editor reports goes to the handler, and the tests read the edits back
        // from it.
        controller->setComponentHandler(&handler);
        editor = new VST3EditorXT(controller, "Editor",
                                  ORVEX_TEST_DATA_DIR "/editor/customviews.uidesc");
        // The effect receives the editor's requests, such as custom view names the factory does
        // not build, which OtherNamesAreLeftToTheEffect reads back.
        editor->setPlugIn(&effect);
        ASSERT_TRUE(editor->open(nullptr, PlatformType::kDefaultNative));
        // The frame belongs to the editor and is only used while the editor is open.
        frame = editor->getFrame();
    }

    // Teardown runs in the reverse order of SetUp: the editor is closed and released before the
    // controller it was built on is terminated and released.
    void TearDown() override
    {
        editor->close();
        editor->release();
        controller->terminate();
        controller->release();
    }

    // The view whose top-left corner sits at (x, y) in the frame.
    template <class T> T* viewAt(CCoord x, CCoord y)
    {
        // Walks every view in the frame recursively and converts each top-left corner to frame
        // coordinates. The first view at that corner that is also a T is returned, so a container
        // and a child sharing a corner are told apart by T. Returns nullptr when nothing matches.
        for (CView* view : viewsOfType<CView>(frame))
        {
            CPoint corner = view->getViewSize().getTopLeft();
            // Converts the copied corner in place to frame coordinates.
            view->localToFrame(corner);
            if (corner == CPoint(x, y))
                if (auto* match = dynamic_cast<T*>(view))
                    return match;
        }
        return nullptr;
    }

    // Sets a parameter as the host does and lets the editor's tick show it.
    void hostSets(ParamID id, ParamValue value)
    {
        // The timer message is sent by hand so the editor's periodic update runs at once, rather
        // than waiting for a real timer.
        controller->setParamNormalized(id, value);
        editor->notify(nullptr, CVSTGUITimer::kMsgTimer);
    }

    // Static inline because the static suite hooks create and remove this folder.
    static inline fs::path folder;
    TestEffect effect;
    RecordingHandler handler;
    TestController* controller = nullptr;
    VST3EditorXT* editor = nullptr;
    CFrame* frame = nullptr;
};

// Asks the controller for the text of the parameter's current value and narrows each UTF-16 unit
// to a char, which keeps ASCII text unchanged. The result is what a label or edit should show
// before its units.
std::string parameterText(EditController* controller, ParamID id)
{
    // Zero-initialised, so the text is terminated even if the controller writes nothing.
    String128 text{};
    controller->getParamStringByValue(id, controller->getParamNormalized(id), text);
    std::string ascii;
    for (const TChar* c = text; *c; ++c)
        ascii += static_cast<char>(*c);
    return ascii;
}

} // namespace

TEST_F(CustomViews, FactoryBuildsTheFrameworkControls)
{
    // Any problem the description reports while it is parsed counts as a failure. A broken test
    // description then shows up here and not as a missing view.
    for (const std::string& problem : editor->getUIDescription()->getProblems())
        ADD_FAILURE() << "the test description: " << problem;

    // Units: a label and an edit of a control with units, trimmed.
    auto* unitsLabel = viewAt<CTextLabel>(0, 0);
    ASSERT_NE(unitsLabel, nullptr);
    // ASSERT and not EXPECT, because the next line casts the label to the subclass.
    ASSERT_EQ(typeid(*unitsLabel), typeid(CTextLabelXT));
    EXPECT_EQ(static_cast<CTextLabelXT*>(unitsLabel)->getUnits(), "msec");
    // The shown text is the parameter's value text, a space, then the units.
    EXPECT_EQ(unitsLabel->getText(), parameterText(controller, 0) + " msec");
    auto* unitsEdit = viewAt<CTextEditXT>(0, 40);
    ASSERT_NE(unitsEdit, nullptr);
    EXPECT_EQ(unitsEdit->getUnits(), "msec");
    // Without a control tag, or with a tag the effect has no control at,
    // the element stays a stock view showing its title.
    auto* plainLabel = viewAt<CTextLabel>(0, 20);
    ASSERT_NE(plainLabel, nullptr);
    EXPECT_EQ(typeid(*plainLabel), typeid(CTextLabel));
    EXPECT_EQ(plainLabel->getText(), "Plain");
    auto* plainEdit = viewAt<CTextEdit>(0, 60);
    ASSERT_NE(plainEdit, nullptr);
    EXPECT_EQ(typeid(*plainEdit), typeid(CTextEdit));

    // Kick buttons: the mode follows the name; without a background offset
    // the element stays a stock button.
    const std::pair<CCoord, int32_t> kicks[] = {{110, CKickButtonXT::kPressAndRelease},
                                                {140, CKickButtonXT::kRelease},
                                                {170, CKickButtonXT::kPress},
                                                {200, CKickButtonXT::kRelease}};
    // Each pair is a button's x and the mode its element's name must select. All four buttons sit
    // at y 0.
    for (const auto& [x, mode] : kicks)
    {
        auto* kick = viewAt<CKickButtonXT>(x, 0);
        ASSERT_NE(kick, nullptr) << x;
        EXPECT_EQ(kick->getKickMode(), mode) << x;
    }
    auto* stockKick = viewAt<CKickButton>(230, 0);
    ASSERT_NE(stockKick, nullptr);
    EXPECT_EQ(typeid(*stockKick), typeid(CKickButton));

    // Pads: colours and styles from the attributes; a sub-controller name
    // with its ids in the wrong order binds nothing.
    auto* trackpad = viewAt<CXYPadXT>(110, 30);
    auto* joystick = viewAt<CXYPadXT>(220, 30);
    auto* loosePad = viewAt<CXYPadXT>(330, 30);
    ASSERT_TRUE(trackpad && joystick && loosePad);
    EXPECT_FALSE(trackpad->isJoystick());
    EXPECT_TRUE(joystick->isJoystick());
    EXPECT_EQ(trackpad->getBackColor(), CColor(0x20, 0x30, 0x40));
    EXPECT_EQ(trackpad->getFontColor(), CColor(0xff, 0x80, 0x00));
    EXPECT_EQ(trackpad->getRoundRectRadius(), 10);
    // Only these two style bits are compared. The trackpad keeps a round-rect frame and the
    // joystick has no frame.
    EXPECT_EQ(trackpad->getStyle() & (kRoundRectStyle | kNoFrame), kRoundRectStyle);
    EXPECT_EQ(joystick->getStyle() & (kRoundRectStyle | kNoFrame), kNoFrame);
    // The trackpad's listener is the sub-controller. The joystick's listener is a PadController
    // but not that subclass. The pad with misordered ids gets no listener at all.
    EXPECT_NE(dynamic_cast<CPadControllerXT*>(trackpad->getListener()), nullptr);
    auto* vectorJoystick = dynamic_cast<PadController*>(joystick->getListener());
    ASSERT_NE(vectorJoystick, nullptr);
    EXPECT_EQ(dynamic_cast<CPadControllerXT*>(vectorJoystick), nullptr);
    EXPECT_EQ(loosePad->getListener(), nullptr);

    // Meters: analog with the frame layout of their names, LED by exact name;
    // the analog ones take ballistics only from a control with a meter source.
    struct MeterCase
    {
        CCoord x, y;
        bool analog, inverted;
        double frameHeight, restFrame;
        bool ballistics;
    };
    // Each row holds a meter's corner, kind, direction, expected frame layout and whether it has
    // ballistics. The frame fields of LED rows are not compared, because only analog meters are
    // checked for them.
    const MeterCase meters[] = {
        {0, 150, true, false, 10, 4, true},    {30, 150, true, true, 10, 4, true},
        {60, 150, false, false, 65, 52, true}, {80, 150, false, true, 65, 52, true},
        {0, 270, true, false, 0, 0, false},    {30, 270, false, false, 65, 52, true},
    };
    // The expected coefficient uses the same float expression the meter is expected to reach, so
    // the two agree within 1e-7. Meters without ballistics must report 0.
    const float attack = std::exp(-1.0023934841156006f / 0.2f);
    for (const MeterCase& m : meters)
    {
        auto* meter = viewAt<CVuMeterXT>(m.x, m.y);
        ASSERT_NE(meter, nullptr) << m.x << ", " << m.y;
        EXPECT_EQ(meter->isAnalog(), m.analog) << m.x << ", " << m.y;
        EXPECT_EQ(meter->isInverted(), m.inverted) << m.x << ", " << m.y;
        if (m.analog)
        {
            EXPECT_EQ(meter->getFrameHeight(), m.frameHeight) << m.x << ", " << m.y;
            EXPECT_EQ(meter->getRestFrame(), m.restFrame) << m.x << ", " << m.y;
            // Every analog meter reads its strip as eight frames, which matches the eight ten-row
            // frames of the painted needle.
            EXPECT_EQ(meter->getFrameCount(), 8.0) << m.x << ", " << m.y;
        }
        EXPECT_NEAR(meter->getBallistics().getAttackCoefficient(), m.ballistics ? attack : 0.0f,
                    1e-7)
            << m.x << ", " << m.y;
    }
}

TEST_F(CustomViews, KickButtonsReportPressReleaseOrBoth)
{
    struct Case
    {
        CCoord x;
        ParamID id;
        std::vector<ParamValue> sent;
    };
    const Case cases[] = {
        {110, 4, {1.0, 0.0}}, // press and release
        {140, 5, {1.0, 0.0}}, // release: reports on letting go over the button
        {170, 6, {1.0}},      // press: the parameter stays at 1
        {200, 7, {1.0, 0.0}}, // the plain name is the release button
    };
    for (const Case& c : cases)
    {
        auto* kick = viewAt<CKickButtonXT>(c.x, 0);
        ASSERT_NE(kick, nullptr);
        // The click goes through the frame, so the frame's hit-testing has to find the button.
        click(frame, centreInFrame(kick));
        EXPECT_EQ(handler.performed(c.id), c.sent) << "kick at " << c.x;
        // bracketed also fails when a begin has no matching end, so an unfinished gesture is
        // caught here.
        EXPECT_TRUE(handler.bracketed(c.id)) << "kick at " << c.x;
        // Even the press-only button, whose parameter stays at 1, shows its minimum once the mouse
        // is up.
        EXPECT_EQ(kick->getValue(), kick->getMin()) << "the button shows off once released";
    }

    // Leaving the release button before letting go cancels the click.
    handler.edits.clear();
    auto* release = viewAt<CKickButtonXT>(140, 0);
    CPoint inside = release->getViewSize().getCenter();
    // The button is driven directly, with points in the same coordinates getViewSize uses, which
    // bypasses the frame's hit-testing.
    release->onMouseDown(inside, kLButton);
    CPoint outside(inside.x + 100, inside.y);
    release->onMouseMoved(outside, kLButton);
    release->onMouseUp(outside, kLButton);
    // The cancelled click performs once, with 0, and never sends the 1 it would send when released
    // over the button.
    EXPECT_EQ(handler.performed(5), std::vector<ParamValue>{0.0});
}

TEST_F(CustomViews, PadsSendTheirPositionWithUpPointingUp)
{
    auto expectSent =
        [&](ParamID x, ParamID y, double expectedX, double expectedY, const char* what)
    {
        // An ASSERT inside a lambda only returns from the lambda, so the test carries on after a
        // failed check.
        ASSERT_FALSE(handler.performed(x).empty()) << what;
        ASSERT_FALSE(handler.performed(y).empty()) << what;
        EXPECT_NEAR(handler.performed(x).back(), expectedX, 1e-3) << what;
        EXPECT_NEAR(handler.performed(y).back(), expectedY, 1e-3) << what;
    };
    // Pad coordinates are its parent's: both pads sit at (0, 0) there, 100
    // wide with a 10 pixel handle, so x = (px - 5) / 90.
    auto* trackpad = viewAt<CXYPadXT>(110, 30);
    // (5, 5) puts the handle's centre at the top-left limit: x = (5 - 5) / 90 = 0. The pad's top,
    // y 0, is sent as 1 because up points up.
    CPoint corner(5, 5);
    trackpad->onMouseDown(corner, kLButton);
    expectSent(10, 11, 0.0, 1.0, "trackpad top-left");
    CPoint beyond(300, 300);
    // The far point is clamped: (300 - 5) / 90 is above 1, so x is 1, and the bottom edge is sent
    // as y 0.
    trackpad->onMouseMoved(beyond, kLButton);
    expectSent(10, 11, 1.0, 0.0, "trackpad dragged past the bottom-right");
    trackpad->onMouseUp(beyond, kLButton);
    // Every perform of the drag lies between a begin and an end on the x parameter.
    EXPECT_TRUE(handler.bracketed(10));

    auto* joystick = viewAt<CXYPadXT>(220, 30);
    CPoint topLeft(0, 0);
    joystick->onMouseDown(topLeft, kLButton);
    expectSent(32773, 32774, 0.0, 1.0, "joystick corner: the last inside position, (0, 0)");
    joystick->onMouseUp(topLeft, kLButton);
    CPoint centre(50, 50);
    // (50, 50) is the centre: (50 - 5) / 90 = 0.5 on both axes, and 0.5 flipped is still 0.5.
    joystick->onMouseDown(centre, kLButton);
    expectSent(32773, 32774, 0.5, 0.5, "joystick centre");
    // A drag to a point outside the diamond keeps the last inside position, so the centre is sent
    // again.
    joystick->onMouseMoved(topLeft, kLButton);
    expectSent(32773, 32774, 0.5, 0.5, "joystick dragged out of its diamond stays put");
    joystick->onMouseUp(topLeft, kLButton);
    EXPECT_TRUE(handler.bracketed(32773));

    // From the host: y up is y down on the pad; the joystick ignores a
    // position outside its diamond.
    float x = 0, y = 0;
    // Host y 0.9 shows as pad y 1 - 0.9 = 0.1, while x passes through unchanged.
    hostSets(10, 0.2);
    hostSets(11, 0.9);
    CXYPad::calculateXY(trackpad->getValue(), x, y);
    EXPECT_NEAR(x, 0.2, 1e-3);
    EXPECT_NEAR(y, 0.1, 1e-3);
    // Host (0.6, 0.4) becomes pad (0.6, 0.6), which lies inside the diamond, so the joystick takes
    // it.
    hostSets(32773, 0.6);
    hostSets(32774, 0.4);
    CXYPad::calculateXY(joystick->getValue(), x, y);
    EXPECT_NEAR(x, 0.6, 1e-3);
    EXPECT_NEAR(y, 0.6, 1e-3);
    // Host (0, 0) becomes pad (0, 1), a corner outside the diamond, so the joystick keeps (0.6,
    // 0.6).
    hostSets(32773, 0.0);
    hostSets(32774, 0.0);
    CXYPad::calculateXY(joystick->getValue(), x, y);
    EXPECT_NEAR(x, 0.6, 1e-3) << "(0, 1) on the pad is outside the diamond";
    EXPECT_NEAR(y, 0.6, 1e-3);
}

TEST_F(CustomViews, MetersShowTheirLevelThroughBallistics)
{
    hostSets(2, 0.6);
    // The render follows the tick, so it captures what the meters drew for 0.6.
    auto image = frame->renderOffscreen();
    // One attack step from rest: 0.6 * (1 - 0.00666) = 0.596.
    // Analog: floor(0.596 * 7 * 10) = 41, frame 4.
    EXPECT_EQ(image->getPixel(10, 155).red, needleRed(4));
    // Inverted analog rests at half way and falls: 4 / 8 * (1 - 0.596) -> frame 1.
    EXPECT_EQ(image->getPixel(40, 155).red, needleRed(1));
    // A two-LED lamp is on from half way, without ballistics.
    EXPECT_EQ(image->getPixel(65, 245), kLit);
    // Inverted LEDs grow downwards: six of ten lit.
    EXPECT_EQ(image->getPixel(85, 150 + 55), kLit);
    EXPECT_EQ(image->getPixel(85, 150 + 65), kUnlit);

    // 0.49 and 0.5 fall either side of the two-LED lamp's switch point. With no ballistics, each
    // value shows on the very next render.
    hostSets(2, 0.49);
    image = frame->renderOffscreen();
    EXPECT_EQ(image->getPixel(65, 245), kUnlit);
    hostSets(2, 0.5);
    image = frame->renderOffscreen();
    EXPECT_EQ(image->getPixel(65, 245), kLit);
}

TEST_F(CustomViews, OtherNamesAreLeftToTheEffect)
{
    // Names the factory does not build go to the effect in description order. Because meter names
    // must match exactly, a meter name written differently ends up here too.
    const auto requests = effect.receivedWithCode(kGuiCreateCustomView);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].customViewName, "meterview") << "meter names are exact";

    const ReceivedMessage& scope = requests[1];
    EXPECT_EQ(scope.customViewName, "EffectScope");
    EXPECT_EQ(scope.record.controlTag, 1);
    // An element with a control tag gets the editor as its listener.
    EXPECT_EQ(scope.record.controlListener, static_cast<IControlListener*>(editor));
    EXPECT_EQ(scope.record.left, 120);
    EXPECT_EQ(scope.record.top, 150);
    EXPECT_EQ(scope.record.right, 170);
    EXPECT_EQ(scope.record.bottom, 190);
    // Width and height agree with the edges: 170 - 120 = 50 and 190 - 150 = 40.
    EXPECT_EQ(scope.record.width, 50);
    EXPECT_EQ(scope.record.height, 40);
    EXPECT_EQ(scope.record.backgroundOffsetX, 1);
    EXPECT_EQ(scope.record.backgroundOffsetY, 2);
    EXPECT_EQ(scope.bitmapFile, "ledon.png");
    EXPECT_EQ(scope.handleBitmapFile, "kick.png");
    EXPECT_EQ(scope.offBitmapFile, "") << "a handle bitmap hides the off bitmap";
    EXPECT_EQ(scope.orientation, "vertical");
    ASSERT_TRUE(scope.hasBackColor && scope.hasFrameColor);
    EXPECT_EQ(scope.backColor, CColor(0x20, 0x30, 0x40));
    EXPECT_EQ(scope.frameColor, CColor(0xc0, 0xc0, 0xc0));
    EXPECT_FALSE(scope.hasFontColor);
    EXPECT_EQ(scope.record.frameWidth, 2);
    EXPECT_EQ(scope.record.roundRectRadius, 3);
    EXPECT_TRUE(scope.record.styleNoFrame);
    EXPECT_FALSE(scope.record.styleRoundRect);
    // 20 rows times 2 sub-pixmaps is 40, the height of the painted kick picture.
    EXPECT_EQ(scope.record.heightOfOneImage, 20);
    EXPECT_EQ(scope.record.subPixmaps, 2);
    EXPECT_EQ(viewAt<CView>(120, 150), effect.suppliedView) << "the effect's view is used";

    // An element without a control tag carries no tag of an earlier one.
    const ReceivedMessage& badge = requests[2];
    EXPECT_EQ(badge.customViewName, "EffectBadge");
    // -1 marks an element with no tag, and such an element gets no listener.
    EXPECT_EQ(badge.record.controlTag, -1);
    EXPECT_EQ(badge.record.controlListener, nullptr);
    EXPECT_EQ(badge.offBitmapFile, "ledoff.png");
    EXPECT_EQ(badge.bitmapFile, "");
}

TEST_F(CustomViews, TypedTextGoesThroughTheParameter)
{
    auto* edit = viewAt<CTextEditXT>(0, 40);
    ASSERT_NE(edit, nullptr);
    const ParamValue before = controller->getParamNormalized(0);
    // Counted so the test can show that refused text asks the effect nothing about linked
    // parameters.
    const int questionsBefore = effect.dependencyQuestions;

    // valueChanged hands the typed text to the editor, as if the user had committed it.
    edit->setText("loud");
    editor->valueChanged(edit);
    // Text that is not a number is refused: no edit is sent and the parameter keeps its value.
    EXPECT_TRUE(handler.performed(0).empty());
    EXPECT_EQ(controller->getParamNormalized(0), before);
    EXPECT_EQ(edit->getText(), parameterText(controller, 0) + " msec")
        << "the value is shown again";
    EXPECT_EQ(effect.dependencyQuestions, questionsBefore) << "no linked update after a refusal";

    edit->setText("1200");
    editor->valueChanged(edit);
    ASSERT_EQ(handler.performed(0).size(), 1u);
    // 1200 maps linearly from the range 1 to 2000: (1200 - 1) / 1999 ≈ 0.5998.
    EXPECT_NEAR(controller->getParamNormalized(0), (1200.0 - 1.0) / 1999.0, 1e-9);
}

TEST_F(CustomViews, AnEditMovesTheControlsThatDependOnIt)
{
    auto* drive = viewAt<COnOffButton>(300, 150);
    ASSERT_NE(drive, nullptr);
    // The click sends 1 for the button's parameter. The linked change to parameter 0 then reaches
    // the host as exactly one edit of its own.
    click(frame, centreInFrame(drive));
    EXPECT_EQ(handler.performed(1), std::vector<ParamValue>{1.0});
    // Drive 1 sets Attack to 1 + 1000: normalized (1001 - 1) / 1999.
    const double attack = 1000.0 / 1999.0;
    ASSERT_EQ(handler.performed(0).size(), 1u);
    EXPECT_NEAR(handler.performed(0)[0], attack, 1e-6);
    EXPECT_NEAR(controller->getParamNormalized(0), attack, 1e-6);
}
