// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in's editor zoomed: by the host's content scale through the VST 3
// view, by the user's pick from the face's context menu, kept with the
// instance's state and as the user's default for new editors.
#include "editor/editorzoom.h"
#include "editor/vst3editorxt.h"
#include "editortestsupport.h"
#include "gui/coffscreencontext.h"
#include "gui/ctextlabel.h"
#include "gui/cvstguitimer.h"
#include "gui/optionmenupopup.h"
#include "gui/resourcepath.h"
#include "tests/gui/glyphedges.h"
#include "tests/host/testhost.h"
#include "vst3/processor.h"

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::Duzi2ZAZ3;
using namespace editortest;
namespace fs = std::filesystem;

namespace
{

// A Processor initialised for a test host, with its editor's view.
struct Instance
{
    // host is declared before processor, so it is fully constructed when initialize receives it.
    Instance()
    {
        processor = new Processor;
        processor->initialize(&host);
    }
    ~Instance()
    {
        // The view is released before terminate, so the editor goes away while the processor is
        // still initialised.
        if (view != nullptr)
            view->release();
        processor->terminate();
        processor->release();
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // The view is created once and reused; the dynamic_cast yields null if the view is not a
    // VST3EditorXT.
    VST3EditorXT* editor()
    {
        if (view == nullptr)
            view = processor->createView(ViewType::kEditor);
        return dynamic_cast<VST3EditorXT*>(view);
    }
    ViewRect size()
    {
        ViewRect rect;
        editor()->getSize(&rect);
        return rect;
    }
    std::vector<char> state()
    {
        MemoryStream stream;
        processor->getState(&stream);
        return std::vector<char>(stream.getData(), stream.getData() + stream.getSize());
    }
    // The same bytes go to setState and then, after a rewind, to setComponentState, stopping at
    // the first failure. The rewind is needed because setState leaves the position past what it
    // read; the stream wraps the vector's buffer, hence the const_cast.
    tresult restore(const std::vector<char>& bytes)
    {
        MemoryStream stream(const_cast<char*>(bytes.data()), static_cast<TSize>(bytes.size()));
        const tresult result = processor->setState(&stream);
        stream.seek(0, IBStream::kIBSeekSet, nullptr);
        return result == kResultOk ? processor->setComponentState(&stream) : result;
    }

    testhost::HostApplication host;
    Processor* processor = nullptr;
    IPlugView* view = nullptr;
};

// Each test gets a configuration folder of its own, never the real one.
class EditorZoom : public ::testing::Test
{
protected:
    // The folder is named by process id so parallel test processes never collide, and it is wiped
    // both before and after each test; TearDown restores the earlier XDG_CONFIG_HOME or unsets it.
    void SetUp() override
    {
        VSTGUI::setResourceBasePath(ORVEX_BUNDLE_RESOURCES);
        if (const char* previous = std::getenv("XDG_CONFIG_HOME"))
            savedConfigHome = previous;
        configHome =
            fs::temp_directory_path() / ("orvex-zoom-config-" + std::to_string(::getpid()));
        fs::remove_all(configHome);
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    }
    void TearDown() override
    {
        fs::remove_all(configHome);
        if (savedConfigHome.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", savedConfigHome.c_str(), 1);
    }
    // Where the user's default zoom is stored, under the test's own config folder.
    fs::path defaultFile() const { return configHome / "Orvex" / "editor-zoom"; }
    void writeDefault(const std::string& text) const
    {
        fs::create_directories(defaultFile().parent_path());
        // The temporary stream writes and closes at the end of the statement.
        std::ofstream(defaultFile()) << text;
    }

    fs::path configHome;
    std::string savedConfigHome;
};

// The face's picture at `scale`, and the "Guitar" label's rectangle on it.
std::unique_ptr<VSTGUI::COffscreenContext> face(VST3EditorXT* editor, double scale,
                                                VSTGUI::CRect* guitarLabel = nullptr)
{
    // guitarLabel is set only when a label reads "Guitar" and a pointer was passed; with several
    // such labels the last one wins. The rectangle is centred on the label's position in the
    // frame.
    VSTGUI::CFrame* frame = editor->getFrame();
    for (VSTGUI::CTextLabel* label : viewsOfType<VSTGUI::CTextLabel>(frame))
        if (label->getText() == "Guitar" && guitarLabel != nullptr)
        {
            const VSTGUI::CPoint centre = centreInFrame(label);
            *guitarLabel =
                VSTGUI::CRect(centre.x - label->getWidth() / 2, centre.y - label->getHeight() / 2,
                              centre.x + label->getWidth() / 2, centre.y + label->getHeight() / 2);
        }
    return frame->renderOffscreen(scale);
}

} // namespace

TEST_F(EditorZoom, ViewSizesItselfByTheHostsScaleLimitedToOneToThree)
{
    Instance instance;
    instance.editor();
    FUnknownPtr<IPlugViewContentScaleSupport> scaling(instance.view);
    ASSERT_TRUE(scaling);
    // Expected size is the 306 x 426 face times the scale held within 1 to 3: 1.5 gives 459 x 639,
    // while 0, -3 and NaN fall back to 1 and 8 is cut to 3. The call answers kResultTrue even for
    // out-of-range values.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Host scale -> size of the 306 x 426 face the host is told.
    const std::tuple<float, int32, int32> cases[] = {
        {2.0f, 612, 852},  {1.5f, 459, 639}, {1.0f, 306, 426},  {0.0f, 306, 426},
        {-3.0f, 306, 426}, {nan, 306, 426},  {3.0f, 918, 1278}, {8.0f, 918, 1278},
    };
    for (const auto& [scale, width, height] : cases)
    {
        EXPECT_EQ(scaling->setContentScaleFactor(scale), kResultTrue);
        EXPECT_EQ(instance.size().getWidth(), width) << scale;
        EXPECT_EQ(instance.size().getHeight(), height) << scale;
    }
}

TEST_F(EditorZoom, FaceAtTwiceTheScaleIsTheSameFaceWithSharpLabels)
{
    Instance instance;
    VST3EditorXT* editor = instance.editor();
    ASSERT_TRUE(editor->open(nullptr, VSTGUI::PlatformType::kDefaultNative));
    VSTGUI::CRect label;
    const auto plain = face(editor, 1, &label);
    const auto zoomed = face(editor, 2);
    ASSERT_EQ(zoomed->getWidth(), 612);
    ASSERT_EQ(zoomed->getHeight(), 852);

    // Every plain pixel is compared with the mean of its 2x2 block in the zoomed picture; dividing
    // by 306 * 426 * 3 gives the mean difference per colour channel.
    double difference = 0;
    for (int32_t y = 0; y < 426; ++y)
        for (int32_t x = 0; x < 306; ++x)
        {
            double sum = 0;
            for (int32_t d = 0; d < 4; ++d)
            {
                // d from 0 to 3 yields the offsets (0,0), (1,0), (0,1), (1,1) inside the block.
                const VSTGUI::CColor c = zoomed->getPixel(2 * x + d % 2, 2 * y + d / 2);
                sum += c.red + c.green + c.blue;
            }
            const VSTGUI::CColor p = plain->getPixel(x, y);
            difference += std::abs(sum / 4 - (p.red + p.green + p.blue));
        }
    EXPECT_LT(difference / (306 * 426 * 3), 4.0) << "mean difference per channel, shrunk back";

    // The label's text: its edges span at most two pixels at 2x (but for a
    // few along shallow curves). Only the
    // middle of the label holds text; its sides show the group's frame.
    ASSERT_GT(label.getWidth(), 0);
    const VSTGUI::CPoint middle = label.getCenter();
    // Only a 52-pixel-wide strip around the label's centre is examined, doubled for the 2x
    // picture, over the label's full height.
    const VSTGUI::CRect label2x((middle.x - 26) * 2, label.top * 2, (middle.x + 26) * 2,
                                label.bottom * 2);
    VSTGUI::CColor text;
    // The strip's top-left pixel serves as the background colour.
    VSTGUI::CColor background =
        zoomed->getPixel(static_cast<int32_t>(label2x.left), static_cast<int32_t>(label2x.top));
    for (VSTGUI::CTextLabel* each : viewsOfType<VSTGUI::CTextLabel>(editor->getFrame()))
        if (each->getText() == "Guitar")
            text = each->getFontColor();
    const auto widths = guitest::glyphEdgeWidths(*zoomed, label2x, background, text);
    // More than 50 measured edges ensures the width check below has real text to judge.
    EXPECT_GT(widths.size(), 50u) << "the label's text is where it is looked for";
    EXPECT_GE(guitest::shareAtMost(widths, 2), 0.95);
    editor->close();
}

TEST_F(EditorZoom, UsersPickFromTheFaceMenuIsKeptWithTheInstanceAndAsTheDefault)
{
    std::vector<char> saved;
    {
        Instance instance;
        VST3EditorXT* editor = instance.editor();
        ASSERT_TRUE(editor->open(nullptr, VSTGUI::PlatformType::kDefaultNative));
        VSTGUI::CFrame* frame = editor->getFrame();
        // A right click at 150,200 on the face must open an OptionMenuPopup as the modal view;
        // index 2 is its third entry.
        VSTGUI::CPoint where(150, 200);
        frame->onMouseDown(where, VSTGUI::CButtonState(VSTGUI::kRButton));
        auto* list = dynamic_cast<VSTGUI::OptionMenuPopup*>(frame->getModalView());
        ASSERT_NE(list, nullptr) << "a right click on the face offers the zooms";
        // Entries 100, 125, 150, ... %: pick 150 %.
        click(frame, list->entryRect(2).getCenter());
        // 1.5 means a width of 306 * 1.5 = 459, and the same value is stored both in the processor
        // and as the user default.
        EXPECT_EQ(editor->getZoomFactor(), 1.5);
        EXPECT_EQ(instance.size().getWidth(), 459);
        EXPECT_EQ(instance.processor->getEditorZoom().get(), 1.5f);
        EXPECT_EQ(UserZoomDefault::read(), 1.5);

        // The pick holds against the host's scale.
        editor->setContentScaleFactor(2.0f);
        EXPECT_EQ(instance.size().getWidth(), 459);
        editor->close();
        // The state is taken after close and still carries the 1.5 zoom.
        saved = instance.state();
    }

    // The project reopens at its zoom, whatever the default is now.
    writeDefault("200\n");
    Instance reopened;
    ASSERT_EQ(reopened.restore(saved), kResultOk);
    EXPECT_EQ(reopened.size().getWidth(), 459);
    reopened.editor()->setContentScaleFactor(1.0f);
    EXPECT_EQ(reopened.size().getWidth(), 459);

    // A new instance opens at the default.
    Instance fresh;
    // The fresh instance reads the default, so it is 306 * 2 = 612 wide both before and after the
    // host's 1.0.
    EXPECT_EQ(fresh.size().getWidth(), 612);
    fresh.editor()->setContentScaleFactor(1.0f);
    EXPECT_EQ(fresh.size().getWidth(), 612) << "the user's default wins over the host";
}

TEST_F(EditorZoom, NoUsableDefaultLeavesTheHostsScale)
{
    // File content -> what a new editor opens at (0: the host's 1.25).
    const std::pair<const char*, double> cases[] = {
        {nullptr, 0}, {"", 0}, {"abc", 0}, {"0", 0}, {"-150", 0}, {"175", 1.75}, {"1000", 3.0},
    };
    for (const auto& [content, zoom] : cases)
    {
        // Each case starts with no config folder at all.
        fs::remove_all(configHome);
        if (content != nullptr)
            writeDefault(content);
        Instance instance;
        instance.editor()->setContentScaleFactor(1.25f);
        const double expected = zoom == 0 ? 1.25 : zoom;
        EXPECT_EQ(instance.size().getWidth(), std::lround(306 * expected))
            << (content ? content : "no file");
    }

    // An unwritable folder only means no default is kept; the pick holds.
    fs::remove_all(configHome);
    // A regular file at configHome makes creating the Orvex folder beneath it fail, so no default
    // can be written.
    std::ofstream(configHome) << "a file where the folder should be";
    Instance instance;
    EXPECT_TRUE(instance.editor()->chooseZoom(2.0));
    EXPECT_EQ(instance.size().getWidth(), 612);
    EXPECT_EQ(UserZoomDefault::read(), std::nullopt);
}

TEST_F(EditorZoom, OpenEditorFollowsARestoredProjectsZoom)
{
    Instance source;
    // The zoom is set directly on the processor, with no editor involved.
    source.processor->getEditorZoom().set(2.0f);
    const std::vector<char> saved = source.state();

    Instance instance;
    VST3EditorXT* editor = instance.editor();
    ASSERT_TRUE(editor->open(nullptr, VSTGUI::PlatformType::kDefaultNative));
    // Without a default file or a host scale, the editor opens at 1.0.
    EXPECT_EQ(editor->getZoomFactor(), 1.0);
    ASSERT_EQ(instance.restore(saved), kResultOk);
    // The editor applies the restored zoom when it handles a timer message, so the test delivers
    // one directly; afterwards the device width is 306 * 2 = 612.
    editor->notify(nullptr, VSTGUI::CVSTGUITimer::kMsgTimer);
    EXPECT_EQ(editor->getZoomFactor(), 2.0);
    EXPECT_EQ(editor->getFrame()->getDeviceSize().getWidth(), 612);
    editor->close();
}
