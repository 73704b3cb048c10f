// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared pieces of the view toolkit's tests: generated bitmaps, an edit
// controller with a few parameters that records what the editor sends it, and
// a delegate that builds a pad sub-controller.

#include "gui/coffscreencontext.h"
#include "gui/coptionmenu.h"
#include "gui/cvstguitimer.h"
#include "gui/padcontroller.h"
#include "gui/resourcepath.h"
#include "gui/vst3editor.h"
#include "gui/vst3editordelegate.h"

#include "frameinputtest.h"

#include "public.sdk/source/vst/vsteditcontroller.h"
#include "public.sdk/source/vst/vstparameters.h"
#include "pluginterfaces/base/ustring.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace guitest
{

using namespace VSTGUI;

// Joins the compile-time ORVEX_TEST_DATA_DIR with "gui/" and the file name.
inline std::string dataFile(const char* name)
{
    return std::string(ORVEX_TEST_DATA_DIR) + "/gui/" + name;
}

// Frame i of the knob strip is filled with red = 12 * i, so a pixel tells the
// frame drawn.
inline constexpr int kStripFrames = 20;
// With 20 frames the last strip frame has red 12 * 19 = 228, which still fits in a byte, so every
// frame has its own red.
inline constexpr int kStripRedStep = 12;
// Each colour is both drawn into a bitmap below and compared against rendered pixels, so a pixel
// shows which image or state was drawn.
inline constexpr CColor kToggleOff(0, 0, 255);
inline constexpr CColor kToggleOn(0, 255, 0);
inline constexpr CColor kKickOff(90, 90, 90);
inline constexpr CColor kKickOn(255, 255, 0);
inline constexpr CColor kMeterOn(0, 200, 0);
inline constexpr CColor kMeterOff(60, 0, 0);
// The panel bitmap is a 3 x 3 grid of 4 px cells: corners in this colour, edges in the next,
// centre in the last.
inline constexpr CColor kPanelCorner(255, 0, 0);
inline constexpr CColor kPanelEdge(0, 255, 0);
inline constexpr CColor kPanelCentre(0, 0, 255);

// The bitmaps the test descriptions name, drawn into a fresh folder that
// serves as the resource folder while the object lives.
class TestResources
{
public:
    // The folder name joins the process id with a per-process counter, so two objects alive at
    // once, or two test processes, never share a folder. Every resource lookup is pointed at it
    // until destruction.
    TestResources()
    {
        folder = std::filesystem::temp_directory_path() /
                 ("orvex-gui-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(folder);
        setResourceBasePath(folder.string());

        // 40 px wide and 20 frames of 40 px stacked downward: frame i takes rows 40i to 40i + 40.
        COffscreenContext strip(40, 40 * kStripFrames);
        for (int i = 0; i < kStripFrames; ++i)
            fill(strip, CRect(0, 40 * i, 40, 40 * (i + 1)), CColor(static_cast<uint8_t>(kStripRedStep * i), 100, 200));
        strip.writePNG(path("strip.png"));
        // Two square frames stacked vertically, with `first` on top.
        writeTwoFrames("toggle.png", 20, kToggleOff, kToggleOn);
        writeTwoFrames("kick.png", 20, kKickOff, kKickOn);
        writeSolid("meteron.png", 10, 60, kMeterOn);
        writeSolid("meteroff.png", 10, 60, kMeterOff);

        // Drawn in order: the whole square in the edge colour, then the centre cell, then the four
        // corners at 0 and 8. Each later fill overwrites the cells it covers.
        COffscreenContext panel(12, 12);
        fill(panel, CRect(0, 0, 12, 12), kPanelEdge);
        fill(panel, CRect(4, 4, 8, 8), kPanelCentre);
        for (CCoord x : {0, 8})
            for (CCoord y : {0, 8})
                fill(panel, CRect(x, y, x + 4, y + 4), kPanelCorner);
        panel.writePNG(path("panel.png"));
    }
    // The base path is cleared before the folder goes, so nothing is looked up in a removed
    // folder.
    ~TestResources()
    {
        setResourceBasePath("");
        std::filesystem::remove_all(folder);
    }

    std::string path(const char* name) const { return (folder / name).string(); }

private:
    // A function-local static, so the count lives across all TestResources in the process.
    static int& counter()
    {
        static int count = 0;
        return count;
    }
    static void fill(COffscreenContext& context, const CRect& rect, const CColor& color)
    {
        context.setFillColor(color);
        context.drawRect(rect, kDrawFilled);
    }
    void writeTwoFrames(const char* name, int side, const CColor& first, const CColor& second)
    {
        COffscreenContext image(side, 2 * side);
        fill(image, CRect(0, 0, side, side), first);
        fill(image, CRect(0, side, side, 2 * side), second);
        image.writePNG(path(name));
    }
    void writeSolid(const char* name, int width, int height, const CColor& color)
    {
        COffscreenContext image(width, height);
        fill(image, CRect(0, 0, width, height), color);
        image.writePNG(path(name));
    }

    std::filesystem::path folder;
};

// Records the edits the controller passes on to the host.
class RecordingHandler : public Steinberg::Vst::IComponentHandler
{
public:
    // Kinds of edit in the order a host sees them for one gesture: begin, any number of performs,
    // end.
    enum Kind
    {
        Begin,
        Perform,
        End,
    };
    struct Edit
    {
        Kind kind;
        Steinberg::Vst::ParamID id;
        double value;
    };

    // Begin and End keep a value of 0; only Perform carries a value.
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override
    {
        edits.push_back({Begin, id, 0});
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue value) override
    {
        edits.push_back({Perform, id, value});
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override
    {
        edits.push_back({End, id, 0});
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32) override
    {
        return Steinberg::kResultOk;
    }
    // Lives on the test's stack; the controller's references do not own it.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override
    {
        return Steinberg::kNoInterface;
    }
    // Fixed counts; the object is never deleted through these calls.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // The performed values for one parameter, in the order they arrived, without the begin/end
    // markers.
    std::vector<Edit> performed(Steinberg::Vst::ParamID id) const
    {
        std::vector<Edit> result;
        for (const Edit& edit : edits)
            if (edit.kind == Perform && edit.id == id)
                result.push_back(edit);
        return result;
    }

    std::vector<Edit> edits;
};

// Parameter ids of the test controller, equal to the tags in allviews.uidesc.
enum TestParam : Steinberg::Vst::ParamID
{
    kGain = 0,
    kSwitch = 1,
    kMode = 2,
    kKick = 3,
    kLevel = 4,
    kText = 5,
    kPadX = 7,
    kPadY = 8,
};

class TestController : public Steinberg::Vst::EditController, public VST3EditorDelegate
{
public:
    TestController()
    {
        using namespace Steinberg::Vst;
        // Default normalized values: Gain 0.5, Switch 0 with one step, so only 0 or 1.
        parameters.addParameter(new Parameter(USTRING("Gain"), kGain, nullptr, 0.5));
        parameters.addParameter(new Parameter(USTRING("Switch"), kSwitch, nullptr, 0, 1));
        // Four strings make a list parameter whose normalized value picks an entry, with 1.0 being
        // the last.
        auto* mode = new StringListParameter(USTRING("Mode"), kMode);
        for (const auto* name : {u"Alpha", u"Beta", u"Gamma", u"Delta"})
            mode->appendString(reinterpret_cast<const TChar*>(name));
        parameters.addParameter(mode);
        parameters.addParameter(new Parameter(USTRING("Kick"), kKick, nullptr, 0, 1));
        parameters.addParameter(new Parameter(USTRING("Level"), kLevel, nullptr, 0));
        // Plain range 0 to 100 with a plain default of 50.
        parameters.addParameter(new RangeParameter(USTRING("Text"), kText, nullptr, 0, 100, 50));
        parameters.addParameter(new Parameter(USTRING("Pad X"), kPadX, nullptr, 0.5));
        parameters.addParameter(new Parameter(USTRING("Pad Y"), kPadY, nullptr, 0.5));
        // The handler is a member. The destructor body clears it before the member is destroyed,
        // so the base never keeps a dangling handler.
        setComponentHandler(&handler);
    }
    ~TestController() override { setComponentHandler(nullptr); }

    // Records each custom view name asked for and builds none.
    CView* createCustomView(UTF8StringPtr name, const UIAttributes&, const IUIDescription*,
                            VST3Editor*) override
    {
        customViewNames.push_back(name);
        return nullptr;
    }
    // Only "XYPad" gets a sub-controller, one bound to the Pad X and Pad Y parameter objects.
    IController* createSubController(UTF8StringPtr name, const IUIDescription*,
                                     VST3Editor* editor) override
    {
        if (std::string(name) != "XYPad")
            return nullptr;
        return new PadController(editor, this, getParameterObject(kPadX), getParameterObject(kPadY));
    }
    void didOpen(VST3Editor*) override { ++opened; }
    void willClose(VST3Editor*) override { ++closed; }
    // The default id matches no id in TestParam, so no parameter is private until a test sets
    // `privateId`.
    bool isPrivateParameter(const Steinberg::Vst::ParamID id) override { return id == privateId; }
    // Offers a two-entry menu only when a test sets `offerContextMenu`.
    COptionMenu* createContextMenu(const CPoint&, VST3Editor*) override
    {
        if (!offerContextMenu)
            return nullptr;
        auto* menu = new COptionMenu();
        menu->addEntry("Learn");
        menu->addEntry("Forget");
        return menu;
    }

    RecordingHandler handler;
    std::vector<std::string> customViewNames;
    int opened = 0;
    int closed = 0;
    Steinberg::Vst::ParamID privateId = 0xffffffff;
    bool offerContextMenu = false;
};

// The editor of allviews.uidesc, open without a window.
class OpenEditor : public FrameInputTest
{
protected:
    // The editor is opened from the "Editor" template with no parent window. Its frame then
    // becomes the one the FrameInputTest helpers drive.
    void SetUp() override
    {
        editor = new VST3Editor(controller, "Editor", dataFile("allviews.uidesc").c_str());
        ASSERT_TRUE(editor->open(nullptr, PlatformType::kDefaultNative));
        frame = editor->getFrame();
    }
    // Closed first, then the editor is released, then the controller it was built on.
    void TearDown() override
    {
        editor->close();
        editor->release();
        controller->release();
    }
    // A deep lookup: the innermost view under the point, or nullptr if that view is not a T.
    template <class T> T* viewAt(CCoord x, CCoord y)
    {
        return dynamic_cast<T*>(frame->getViewAt(CPoint(x, y), true));
    }
    // Sends the editor its timer message by hand. The render test calls it after
    // setParamNormalized so that the change shows in the next render.
    void tick() { editor->notify(nullptr, CVSTGUITimer::kMsgTimer); }

    // Constructed before SetUp runs, so the bitmaps named by allviews.uidesc exist when the editor
    // loads it.
    TestResources resources;
    // Owned by the fixture through its reference count and released in TearDown, after the editor.
    TestController* controller = new TestController;
    VST3Editor* editor = nullptr;
};

} // namespace guitest
