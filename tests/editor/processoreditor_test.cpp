// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in's own editor on its Processor, in-process: the face it builds,
// edits in both directions, the timer's texts to the controller and the
// stock fallback.
#include "editor/plugineditor.h"
#include "editor/vst3editorxt.h"
#include "editortestsupport.h"
#include "gui/canimknob.h"
#include "gui/coffscreencontext.h"
#include "gui/conoffbutton.h"
#include "gui/coptionmenu.h"
#include "gui/ctextlabel.h"
#include "gui/cvstguitimer.h"
#include "gui/resourcepath.h"
#include "gui/uidescription.h"
#include "tests/host/testhost.h"
#include "effect/quarnel.h"
#include "vst3/processor.h"
#include "xvfbsession.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::Duzi2ZAZ3;
using namespace editortest;
using VSTGUI::CFrame;

namespace
{

// The fuzz, with the codes of the editor's requests that reach it recorded.
class ObservedQuarnel : public CQuarnel
{
public:
    // Codes in arrival order, cleared by tests that count only from a later point.
    std::vector<uint32_t> requests;

    void* handleEditorRequest(GuiViewMessage* message) override
    {
        requests.push_back(message->code);
        // Forwarded unchanged, so the fuzz behaves as it ships.
        return CQuarnel::handleEditorRequest(message);
    }

    long count(uint32_t code) const { return std::count(requests.begin(), requests.end(), code); }
};

// Processor as it ships, with the texts its editor sends it recorded, serving
// an observed fuzz.
class ObservedProcessor : public Processor
{
public:
    // The factory makes the processor's effect an ObservedQuarnel, which is what lets effect()
    // downcast it.
    ObservedProcessor() : Processor([] { return std::make_unique<ObservedQuarnel>(); }) {}

    std::vector<std::string> texts;

    // Valid only because of the factory passed in the constructor.
    ObservedQuarnel& effect() const { return *static_cast<ObservedQuarnel*>(getEffect()); }

    tresult receiveText(const char8* text) override
    {
        texts.emplace_back(text);
        // Recorded before forwarding, so a text is counted even if the processor rejects it.
        return Processor::receiveText(text);
    }

    long count(const std::string& text) const
    {
        return std::count(texts.begin(), texts.end(), text);
    }
};

class ProcessorEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VSTGUI::setResourceBasePath(ORVEX_BUNDLE_RESOURCES);
        processor = new ObservedProcessor;
        ASSERT_EQ(processor->initialize(&host), kResultOk);
        processor->setComponentHandler(&handler);
    }

    void TearDown() override
    {
        if (view != nullptr)
            view->release();
        // The host's knob mode is shared by every controller of the process.
        processor->setKnobMode(kCircularMode);
        processor->terminate();
        processor->release();
    }

    // The editor for the host, built off-screen.
    VST3EditorXT* openEditor()
    {
        // Kept in the fixture so TearDown releases it even when the cast or open fails.
        view = processor->createView(ViewType::kEditor);
        auto* editor = dynamic_cast<VST3EditorXT*>(view);
        // Null if the processor made some other editor kind or the editor could not open
        // off-screen.
        if (editor == nullptr || !editor->open(nullptr, VSTGUI::PlatformType::kDefaultNative))
            return nullptr;
        return editor;
    }

    testhost::HostApplication host;
    RecordingHandler handler;
    ObservedProcessor* processor = nullptr;
    IPlugView* view = nullptr;
};

// A multiset, so a tag that two controls share is counted twice and fails the comparison.
template <class T> std::multiset<int32_t> tagsOf(const std::vector<T*>& controls)
{
    std::multiset<int32_t> tags;
    for (const T* control : controls)
        tags.insert(control->getTag());
    return tags;
}

} // namespace

TEST_F(ProcessorEditor, FaceShowsSevenKnobsFiveButtonsAndTwoMenus)
{
    VST3EditorXT* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    CFrame* frame = editor->getFrame();
    EXPECT_EQ(frame->getWidth(), 306);
    EXPECT_EQ(frame->getHeight(), 426);
    // Each problem found while parsing the face's description is reported as its own failure.
    for (const std::string& problem : editor->getUIDescription()->getProblems())
        ADD_FAILURE() << "the face's description: " << problem;

    // Sustain (Gain), Volume, Tone (Mids), SlopeShift, Trim, Boost, NG Threshold.
    EXPECT_EQ(tagsOf(viewsOfType<VSTGUI::CAnimKnob>(frame)),
              (std::multiset<int32_t>{0, 5, 6, 7, 8, 19, 22}));
    // GuitarType, GainfilterType, StereoMono, LeftRight, Plus.
    EXPECT_EQ(tagsOf(viewsOfType<VSTGUI::COnOffButton>(frame)),
              (std::multiset<int32_t>{9, 10, 13, 14, 23}));

    // The tone stack and the Quality menu, each listing its parameter's items.
    const auto menus = viewsOfType<VSTGUI::COptionMenu>(frame);
    ASSERT_EQ(menus.size(), 2u);
    std::multiset<int32_t> menuTags;
    for (const VSTGUI::COptionMenu* menu : menus)
    {
        menuTags.insert(menu->getTag());
        Parameter* parameter = processor->getParameterObject(static_cast<ParamID>(menu->getTag()));
        ASSERT_NE(parameter, nullptr);
        // A parameter with stepCount n has n + 1 values, so its menu needs n + 1 entries:
        // stepCount 2 means entries 0, 1 and 2.
        const int32_t items = parameter->getInfo().stepCount + 1;
        ASSERT_EQ(menu->getNbEntries(), items) << "menu " << menu->getTag();
        for (int32_t i = 0; i < items; ++i)
        {
            String128 name{};
            // Each entry must read as the parameter's own text for that step, taken through its
            // normalized value.
            parameter->toString(parameter->toNormalized(i), name);
            EXPECT_EQ(std::string(menu->getEntry(i)), testhost::ascii(name)) << "entry " << i;
        }
    }
    EXPECT_EQ(menuTags, (std::multiset<int32_t>{18, 24}));

    // The units labels of the face carry no control tag: they stay plain
    // labels showing their titles.
    std::multiset<std::string> plainTexts;
    for (const VSTGUI::CTextLabel* label : viewsOfType<VSTGUI::CTextLabel>(frame))
    {
        // An exact type check: a subclass of CTextLabel bound to a parameter would fail it.
        EXPECT_EQ(typeid(*label), typeid(VSTGUI::CTextLabel));
        plainTexts.insert(label->getText());
    }
    // Each title, the empty one included, appears on exactly one plain label.
    for (const char* title : {"Guitar", "Bass", "Stereo", "Mono", "Left", "Right", ""})
        EXPECT_EQ(plainTexts.count(title), 1u) << '"' << title << '"';

    // Drawing the whole face off-screen must succeed at the frame's full size.
    const auto image = frame->renderOffscreen();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 306);
    EXPECT_EQ(image->getHeight(), 426);
}

TEST_F(ProcessorEditor, SustainKnobEditsGainAndFollowsTheHost)
{
    VST3EditorXT* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    CFrame* frame = editor->getFrame();
    VSTGUI::CAnimKnob* sustain = nullptr;
    // The face test shows tag 0 is on one knob only, so this finds a single knob.
    for (VSTGUI::CAnimKnob* knob : viewsOfType<VSTGUI::CAnimKnob>(frame))
        if (knob->getTag() == 0)
            sustain = knob;
    ASSERT_NE(sustain, nullptr);
    const double before = processor->getParamNormalized(0);
    EXPECT_FLOAT_EQ(sustain->getValueNormalized(), static_cast<float>(before));

    // The effect asks for linear knobs: an upward drag turns the knob up.
    VSTGUI::CPoint where = centreInFrame(sustain);
    frame->onMouseDown(where, VSTGUI::kLButton);
    // Dragging 40 pixels up with the button held, in linear mode, raises the value.
    VSTGUI::CPoint above(where.x, where.y - 40);
    frame->onMouseMoved(above, VSTGUI::kLButton);
    frame->onMouseUp(above, VSTGUI::kLButton);

    const auto edits = handler.performed(0);
    ASSERT_FALSE(edits.empty());
    EXPECT_GT(edits.back(), before);
    EXPECT_TRUE(handler.bracketed(0));
    // The last performed value is also the controller's value, so the edit reached both.
    EXPECT_DOUBLE_EQ(processor->getParamNormalized(0), edits.back());

    // A change from the host shows on the next tick.
    processor->setParamNormalized(0, 0.25);
    // A host change reaches the knob only on a timer tick, so the test delivers one by hand.
    editor->notify(nullptr, VSTGUI::CVSTGUITimer::kMsgTimer);
    EXPECT_NEAR(sustain->getValueNormalized(), 0.25, 1e-6);
}

TEST_F(ProcessorEditor, KnobModeComesFromTheEffectOrTheHost)
{
    view = processor->createView(ViewType::kEditor);
    auto* editor = dynamic_cast<VST3EditorXT*>(view);
    ASSERT_NE(editor, nullptr);
    // Before any stored mode is set, the effect's request decides.
    EXPECT_EQ(editor->getKnobMode(), VSTGUI::kLinearMode) << "the fuzz asks for linear knobs";

    struct Case
    {
        int32_t stored;
        KnobMode host;
        int32_t expected;
    };
    // Stored 0, 1 and 2 choose circular, relative circular and linear, whatever the host says.
    // Stored 3 follows the host's mode. Another value, such as 7, gives linear.
    const Case cases[] = {
        {0, kLinearMode, VSTGUI::kCircularMode},
        {1, kCircularMode, VSTGUI::kRelativCircularMode},
        {2, kCircularMode, VSTGUI::kLinearMode},
        {3, kCircularMode, VSTGUI::kCircularMode},
        {3, kRelativCircularMode, VSTGUI::kRelativCircularMode},
        {3, kLinearMode, VSTGUI::kLinearMode},
        {7, kCircularMode, VSTGUI::kLinearMode},
    };
    for (const Case& c : cases)
    {
        editor->setEditorKnobMode(c.stored);
        processor->setKnobMode(c.host);
        EXPECT_EQ(editor->getKnobMode(), c.expected) << "stored " << c.stored << " host " << c.host;
    }
}

TEST_F(ProcessorEditor, RecreationIsReportedOnceItIsCarriedOut)
{
    VST3EditorXT* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    processor->texts.clear();

    // Only requests the rebuild; the message that follows is no timer tick, so nothing is rebuilt
    // yet.
    editor->requestRecreateView();
    editor->notify(nullptr, "some other message");
    EXPECT_EQ(processor->count("RecreateView"), 0) << "nothing was rebuilt yet";

    // The first tick rebuilds the face and reports it, and the second finds nothing left to
    // rebuild.
    editor->notify(nullptr, VSTGUI::CVSTGUITimer::kMsgTimer);
    editor->notify(nullptr, VSTGUI::CVSTGUITimer::kMsgTimer);
    EXPECT_EQ(processor->count("RecreateView"), 1);
    // Each tick pings the controller, rebuilt or not.
    EXPECT_EQ(processor->count("VSTGUITimerPing"), 2);
    // The rebuilt face again holds the seven knobs.
    EXPECT_EQ(viewsOfType<VSTGUI::CAnimKnob>(editor->getFrame()).size(), 7u);
}

TEST_F(ProcessorEditor, AttachedEditorPingsTheControllerAboutTwentyTimesASecond)
{
    XvfbSession xvfb;
    if (!xvfb.error().empty())
        GTEST_SKIP() << xvfb.error();
    Display* display = XOpenDisplay(xvfb.display().c_str());
    ASSERT_NE(display, nullptr);
    const Window parent =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 306, 426, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);

    TestRunLoop runLoop;
    TestPlugFrame plugFrame(runLoop);
    view = processor->createView(ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    view->setFrame(&plugFrame);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID),
              kResultOk);
    processor->texts.clear();
    processor->effect().requests.clear();

    // At 20 ticks a second, 2000 ms gives about 40 pings.
    runLoop.runFor(std::chrono::milliseconds(2000));
    const long pings = processor->count("VSTGUITimerPing");
    // 20 per second, give or take what a loaded machine does to timing.
    EXPECT_GE(pings, 24);
    // Between 24 and 48, the loose bounds around 40.
    EXPECT_LE(pings, 48);
    // Every ping the processor sees also reaches the fuzz as kGuiTimerPing, one for one.
    EXPECT_EQ(processor->effect().count(kGuiTimerPing), pings) << "every ping reaches the effect";
    EXPECT_EQ(processor->count("RecreateView"), 0);

    // The editor has one size and never asks the host to change it.
    auto* editor = dynamic_cast<VST3EditorXT*>(view);
    ASSERT_NE(editor, nullptr);
    // beforeSizeChange accepts a larger size, yet the plug frame records no resize request.
    EXPECT_TRUE(
        editor->beforeSizeChange(VSTGUI::CRect(0, 0, 400, 500), VSTGUI::CRect(0, 0, 306, 426)));
    EXPECT_EQ(plugFrame.resizeRequests, 0);

    EXPECT_EQ(view->removed(), kResultOk);
    processor->texts.clear();
    // After removed(), a further 200 ms, about four ticks, must bring no texts, and the editor's
    // timer is gone from the run loop.
    runLoop.runFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(processor->texts.empty()) << "no ticks once the editor is removed";
    EXPECT_FALSE(runLoop.hasTimers());

    XDestroyWindow(display, parent);
    XCloseDisplay(display);
}

TEST_F(ProcessorEditor, OnlyTheEditorViewTypeGetsAView)
{
    // Only the exact kEditor type name gets a view: a differently cased name, an empty name or any
    // other name gets none.
    for (const char* name : {"Editor", "", "editor2", "parameters"})
        EXPECT_EQ(createPlugInEditor(processor, processor->getEffect(), name), nullptr) << name;
    // A null name, a null effect or an effect whose useEditor is false also get none.
    EXPECT_EQ(createPlugInEditor(processor, processor->getEffect(), nullptr), nullptr);
    EXPECT_EQ(createPlugInEditor(processor, nullptr, ViewType::kEditor), nullptr);

    CPlugIn withoutEditor; // useEditor is false
    EXPECT_EQ(createPlugInEditor(processor, &withoutEditor, ViewType::kEditor), nullptr);
}

TEST_F(ProcessorEditor, UnreadableDescriptionFallsBackToTheStockEditor)
{
    namespace fs = std::filesystem;
    // The process id in the folder name keeps parallel test processes apart.
    const fs::path folder =
        fs::temp_directory_path() / ("orvex-editor-" + std::to_string(getpid()));
    fs::create_directories(folder);
    // The folder holds this one file and none of the bundle's other resources, and the face is
    // then built from there.
    fs::copy_file(fs::path(ORVEX_BUNDLE_RESOURCES) / "vstgui.uidesc", folder / "vstgui.uidesc",
                  fs::copy_options::overwrite_existing);
    VSTGUI::setResourceBasePath(folder.string());

    view = createPlugInEditor(processor, processor->getEffect(), ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    // Without the face, the processor falls back to the stock editor, sized 830 × 390.
    EXPECT_EQ(dynamic_cast<VST3EditorXT*>(view), nullptr);
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.getWidth(), 830);
    EXPECT_EQ(size.getHeight(), 390);

    fs::remove(folder / "vstgui.uidesc");
    // With the description gone as well, the factory returns no view at all.
    EXPECT_EQ(createPlugInEditor(processor, processor->getEffect(), ViewType::kEditor), nullptr)
        << "no description at all: no editor";
    fs::remove_all(folder);
}
