// SPDX-License-Identifier: GPL-3.0-or-later
// The LV2 UI in a small X11 host of our own under Xvfb, loaded the way suil
// loads it: the binary lilv names, a parent window, the idle interface. It
// talks to the plug-in through ports only, so the host sees every edit as a
// port write and changes the editor with port events.
#include "lv2host.h"

#include "lv2/orvexuris.h"
#include "lv2/portlayout.h"
#include "tests/editor/xvfbsession.h"

// Before Xlib, whose macros (None) clash with its names.
#include <gtest/gtest.h>

#include "tests/x11input.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using lv2host::World;
using orvex::test::sendButton;
using orvex::test::sendMotion;
using orvex::test::sendKey;

std::unique_ptr<XvfbSession> xvfb;

// Xlib's error handler is process-wide: what reaches the host's own.
int hostXErrors = 0;
int countHostXError(Display*, XErrorEvent*)
{
    ++hostXErrors;
    return 0;
}

constexpr uint32_t kGainPort = PortLayout::kFirstControl;
// The Gain knob's centre in the editor (its group at 155, 100; the knob at
// 16, 22 in it, 42 pixels wide).
constexpr int kGainX = 192;
constexpr int kGainY = 143;

// The pixels of the Gain knob as shown.
std::vector<unsigned long> knobPixels(Display* display, Window window)
{
    // The editor's window shows itself on its first idle; an image of a
    // window that is not viewable is an X error.
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return {};
    XImage* image =
        XGetImage(display, window, kGainX - 20, kGainY - 20, 40, 40, AllPlanes, ZPixmap);
    std::vector<unsigned long> pixels;
    if (image == nullptr)
        return pixels;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
}

// Drags with the left button from (x, y) straight up by `distance` pixels.
void dragUp(Display* display, Window window, int x, int y, int distance)
{
    sendButton(display, window, ButtonPress, x, y, 0);
    sendMotion(display, window, x, y - distance / 2);
    sendMotion(display, window, x, y - distance);
    sendButton(display, window, ButtonRelease, x, y - distance, Button1Mask);
    XFlush(display);
}

std::pair<int, int> windowSize(Display* display, Window window)
{
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth))
        return {0, 0};
    return {static_cast<int>(width), static_cast<int>(height)};
}

class Lv2Ui : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { xvfb = std::make_unique<XvfbSession>(); }
    static void TearDownTestSuite() { xvfb.reset(); }

    void SetUp() override
    {
        if (!xvfb->error().empty())
            GTEST_SKIP() << "no virtual display: " << xvfb->error();
        // A configuration folder of this test's own: the editor reads the
        // user's default zoom there and writes the user's picks.
        if (const char* previous = std::getenv("XDG_CONFIG_HOME"))
            savedConfigHome = previous;
        configHome = std::filesystem::temp_directory_path() /
                     ("orvex-lv2ui-config-" + std::to_string(::getpid()));
        std::filesystem::remove_all(configHome);
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 400, 500, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);

        // The UI as lilv describes it.
        const LilvPlugin* plugin = World::get().plugin;
        ASSERT_NE(plugin, nullptr);
        LilvUIs* uis = lilv_plugin_get_uis(plugin);
        const LilvUI* ui = nullptr;
        LILV_FOREACH(uis, i, uis)
        ui = lilv_uis_get(uis, i);
        ASSERT_NE(ui, nullptr);
        LilvNode* x11 = lilv_new_uri(World::get().world, LV2_UI__X11UI);
        EXPECT_TRUE(lilv_ui_is_a(ui, x11));
        lilv_node_free(x11);
        char* binary = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
        char* bundle = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_bundle_uri(ui)), nullptr);
        bundlePath = bundle;
        module = dlopen(binary, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        lilv_free(binary);
        lilv_free(bundle);
        lilv_uis_free(uis);
        ASSERT_NE(module, nullptr) << dlerror();
        auto entry = reinterpret_cast<const LV2UI_Descriptor* (*)(uint32_t)>(
            dlsym(module, "lv2ui_descriptor"));
        ASSERT_NE(entry, nullptr);
        descriptor = entry(0);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_STREQ(descriptor->URI, OrvexLv2::kUiUri);
    }

    void TearDown() override
    {
        if (handle != nullptr)
            descriptor->cleanup(handle);
        if (display != nullptr)
        {
            XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
        if (module != nullptr)
            dlclose(module);
        if (!configHome.empty())
        {
            std::filesystem::remove_all(configHome);
            if (savedConfigHome.empty())
                unsetenv("XDG_CONFIG_HOME");
            else
                setenv("XDG_CONFIG_HOME", savedConfigHome.c_str(), 1);
        }
    }

    void writeUserDefaultZoom(const std::string& text) const
    {
        const auto file = configHome / "Orvex" / "editor-zoom";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    // Instantiates with the features a host passes: parent, URID map, idle
    // interface, resize (unless withResize is off) and the options when there
    // are any.
    void instantiate(bool withParent = true)
    {
        std::vector<const LV2_Feature*> list(World::get().features, World::get().features + 2);
        if (withParent)
            list.push_back(&parentFeature);
        list.push_back(&idleFeature);
        if (withResize)
            list.push_back(&resizeFeature);
        if (!options.empty())
        {
            options.push_back(LV2_Options_Option{});
            optionsFeature.data = options.data();
            list.push_back(&optionsFeature);
        }
        list.push_back(nullptr);
        handle = descriptor->instantiate(descriptor, OrvexLv2::kPluginUri, bundlePath.c_str(),
                                         &Lv2Ui::portWritten, this, &widget, list.data());
    }

    // Idles the UI as hosts do (about every 10 ms) until `done` or a timeout.
    bool idleUntil(const std::function<bool()>& done)
    {
        const auto idle = static_cast<const LV2UI_Idle_Interface*>(
            descriptor->extension_data(LV2_UI__idleInterface));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline)
        {
            EXPECT_EQ(idle->idle(handle), 0);
            XSync(display, False);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // The host's scale factor as an option; `value` must outlive its use.
    static LV2_Options_Option scaleOption(const float& value, const char* type = LV2_ATOM__Float)
    {
        auto& urids = World::get().urids;
        return {LV2_OPTIONS_INSTANCE, 0,     urids.map(LV2_UI__scaleFactor), sizeof value,
                urids.map(type),      &value};
    }

    const LV2_Options_Interface* optionsInterface() const
    {
        return static_cast<const LV2_Options_Interface*>(
            descriptor->extension_data(LV2_OPTIONS__interface));
    }

    Window widgetWindow() const { return reinterpret_cast<Window>(widget); }

    bool idleUntilShown()
    {
        return idleUntil(
            [&]
            {
                XWindowAttributes attributes{};
                return XGetWindowAttributes(display, widgetWindow(), &attributes) &&
                       attributes.map_state == IsViewable;
            });
    }

    // Idles `count` times, for what no observable change marks.
    void idleFor(int count)
    {
        int left = count;
        idleUntil([&] { return --left <= 0; });
    }

    // Opens the face's context menu with a right click on its bare corner
    // and picks the zoom `steps` entries below 100 % by keyboard.
    void pickZoomFromMenu(int steps)
    {
        const Window window = widgetWindow();
        sendButton(display, window, ButtonPress, 3, 3, 0, Button3);
        sendButton(display, window, ButtonRelease, 3, 3, Button3Mask, Button3);
        for (int k = 0; k < steps; ++k)
            sendKey(display, window, XK_Down);
        sendKey(display, window, XK_Return);
        XFlush(display);
    }

    void closeUi()
    {
        descriptor->cleanup(handle);
        handle = nullptr;
        widget = nullptr;
    }

    void portEvent(uint32_t port, float value)
    {
        descriptor->port_event(handle, port, sizeof value, 0, &value);
    }

    static void portWritten(LV2UI_Controller controller, uint32_t port, uint32_t size,
                            uint32_t format, const void* buffer)
    {
        auto* test = static_cast<Lv2Ui*>(controller);
        ASSERT_EQ(format, 0u);
        ASSERT_EQ(size, sizeof(float));
        test->writes.emplace_back(port, *static_cast<const float*>(buffer));
    }

    static int hostResize(LV2UI_Feature_Handle handle, int width, int height)
    {
        auto* test = static_cast<Lv2Ui*>(handle);
        test->resizeRequests.emplace_back(width, height);
        if (test->refuseResize)
            return 1;
        test->size = {width, height};
        return 0;
    }

    Display* display = nullptr;
    Window parent = 0;
    void* module = nullptr;
    std::string bundlePath;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle handle = nullptr;
    LV2UI_Widget widget = nullptr;
    std::vector<std::pair<uint32_t, float>> writes;
    std::pair<int, int> size{0, 0};
    std::vector<std::pair<int, int>> resizeRequests;
    bool refuseResize = false;
    bool withResize = true;
    std::vector<LV2_Options_Option> options;
    std::filesystem::path configHome;
    std::string savedConfigHome;

    LV2UI_Resize resize{this, &Lv2Ui::hostResize};
    LV2_Feature parentFeature{LV2_UI__parent, nullptr};
    LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
    LV2_Feature resizeFeature{LV2_UI__resize, &resize};
    LV2_Feature optionsFeature{LV2_OPTIONS__options, nullptr};
};

TEST_F(Lv2Ui, OpensInTheHostsWindowAtTheEditorsSize)
{
    parentFeature.data = reinterpret_cast<void*>(parent);
    instantiate();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(size, std::make_pair(306, 426));
    Window root = 0;
    Window widgetParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(XQueryTree(display, reinterpret_cast<Window>(widget), &root, &widgetParent, &children,
                         &count),
              0);
    XFree(children);
    EXPECT_EQ(widgetParent, parent);
}

TEST_F(Lv2Ui, RefusesAHostWithoutAParentWindow)
{
    instantiate(false);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(Lv2Ui, AKnobDragWritesThePortAndAPortChangeTurnsTheKnob)
{
    parentFeature.data = reinterpret_cast<void*>(parent);
    instantiate();
    ASSERT_NE(handle, nullptr);
    const auto window = reinterpret_cast<Window>(widget);
    // Hosts report every port after instantiation.
    portEvent(kGainPort, 0.05f);
    std::vector<unsigned long> shown;
    ASSERT_TRUE(idleUntil(
        [&]
        {
            std::vector<unsigned long> now = knobPixels(display, window);
            // Painted (not one flat colour) and the same on two idles.
            const bool painted =
                !now.empty() && std::count(now.begin(), now.end(), now.front()) < 1600;
            const bool settled = painted && now == shown;
            shown = std::move(now);
            return settled;
        }));
    const std::vector<unsigned long> atDefault = shown;

    sendButton(display, window, ButtonPress, kGainX, kGainY, 0);
    sendMotion(display, window, kGainX, kGainY - 20);
    sendMotion(display, window, kGainX, kGainY - 40);
    sendButton(display, window, ButtonRelease, kGainX, kGainY - 40, Button1Mask);
    XFlush(display);
    ASSERT_TRUE(idleUntil([&] { return !writes.empty(); }));
    for (const auto& [port, value] : writes)
    {
        EXPECT_EQ(port, kGainPort);
        EXPECT_GT(value, 0.05f);
        EXPECT_LE(value, 1.0f);
    }
    ASSERT_TRUE(idleUntil([&] { return knobPixels(display, window) != atDefault; }));

    // The host (a preset, automation) sets the port back: the knob follows,
    // and the UI writes nothing back.
    writes.clear();
    portEvent(kGainPort, 0.05f);
    EXPECT_TRUE(idleUntil([&] { return knobPixels(display, window) == atDefault; }));
    EXPECT_TRUE(writes.empty());
}

TEST_F(Lv2Ui, OpensAtTheHostsScaleFactorLimitedToOneToThree)
{
    parentFeature.data = reinterpret_cast<void*>(parent);
    const struct
    {
        float scale;
        const char* type;
        std::pair<int, int> expected;
    } cases[] = {
        {2.0f, LV2_ATOM__Float, {612, 852}},
        {1.5f, LV2_ATOM__Float, {459, 639}},
        {0.0f, LV2_ATOM__Float, {306, 426}},
        {-2.0f, LV2_ATOM__Float, {306, 426}},
        {std::numeric_limits<float>::quiet_NaN(), LV2_ATOM__Float, {306, 426}},
        {5.0f, LV2_ATOM__Float, {918, 1278}},
        // A value of another type than the option's is no scale.
        {2.0f, LV2_ATOM__Int, {306, 426}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " as " << c.type);
        options = {scaleOption(c.scale, c.type)};
        size = {0, 0};
        instantiate();
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(size, c.expected);
        EXPECT_EQ(windowSize(display, widgetWindow()), c.expected);
        closeUi();
    }
}

TEST_F(Lv2Ui, FollowsAScaleFactorTheHostSetsLater)
{
    parentFeature.data = reinterpret_cast<void*>(parent);
    instantiate();
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(idleUntilShown());
    const LV2_Options_Interface* interface = optionsInterface();
    ASSERT_NE(interface, nullptr);

    const float scale = 1.5f;
    LV2_Options_Option update[] = {scaleOption(scale), {}};
    EXPECT_EQ(interface->set(handle, update), uint32_t{LV2_OPTIONS_SUCCESS});
    EXPECT_EQ(size, std::make_pair(459, 639));
    EXPECT_EQ(windowSize(display, widgetWindow()), std::make_pair(459, 639));

    auto& urids = World::get().urids;
    LV2_Options_Option query[] = {
        {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_UI__scaleFactor), 0, 0, nullptr}, {}};
    EXPECT_EQ(interface->get(handle, query), uint32_t{LV2_OPTIONS_SUCCESS});
    ASSERT_EQ(query[0].size, sizeof(float));
    ASSERT_EQ(query[0].type, urids.map(LV2_ATOM__Float));
    EXPECT_EQ(*static_cast<const float*>(query[0].value), 1.5f);

    // An option the UI does not know and a scale of the wrong type are
    // refused, and the size stays.
    const float other = 2.0f;
    LV2_Options_Option refused[] = {{LV2_OPTIONS_INSTANCE, 0, urids.map("urn:orvex:test#unknown"),
                                     sizeof other, urids.map(LV2_ATOM__Float), &other},
                                    scaleOption(other, LV2_ATOM__Double),
                                    {}};
    EXPECT_EQ(interface->set(handle, refused),
              uint32_t{LV2_OPTIONS_ERR_BAD_KEY | LV2_OPTIONS_ERR_BAD_VALUE});
    EXPECT_EQ(size, std::make_pair(459, 639));
}

TEST_F(Lv2Ui, TheFacesZoomMenuResizesTheUiThroughTheHostAndBecomesTheDefault)
{
    parentFeature.data = reinterpret_cast<void*>(parent);
    instantiate();
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(idleUntilShown());
    ASSERT_EQ(size, std::make_pair(306, 426));

    pickZoomFromMenu(5); // 250 %
    EXPECT_TRUE(idleUntil([&] { return size == std::make_pair(765, 1065); }));
    EXPECT_EQ(windowSize(display, widgetWindow()), std::make_pair(765, 1065));

    // A new UI opens at the user's pick, over the host's scale.
    closeUi();
    const float scale = 2.0f;
    options = {scaleOption(scale)};
    size = {0, 0};
    instantiate();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(size, std::make_pair(765, 1065));
}

TEST_F(Lv2Ui, AHostRefusingTheSizeKeepsTheUiAsItWasAndUsable)
{
    parentFeature.data = reinterpret_cast<void*>(parent);
    // A host without ui:resize, and one that answers no.
    for (const bool hostCanResize : {false, true})
    {
        SCOPED_TRACE(hostCanResize ? "host refuses" : "no ui:resize");
        withResize = hostCanResize;
        refuseResize = hostCanResize;
        writes.clear();
        instantiate();
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(idleUntilShown());

        pickZoomFromMenu(4); // 200 %
        idleFor(10);
        EXPECT_EQ(windowSize(display, widgetWindow()), std::make_pair(306, 426));
        EXPECT_FALSE(std::filesystem::exists(configHome / "Orvex" / "editor-zoom"));

        // Still at 100 %: the knob answers where it is drawn.
        portEvent(kGainPort, 0.05f);
        dragUp(display, widgetWindow(), kGainX, kGainY, 40);
        ASSERT_TRUE(idleUntil([&] { return !writes.empty(); }));
        EXPECT_EQ(writes.back().first, kGainPort);
        EXPECT_GT(writes.back().second, 0.05f);
        closeUi();
    }
    // Only the host that has ui:resize was asked: for the size it opened at,
    // then for the zoom it refused.
    EXPECT_EQ(resizeRequests, (std::vector<std::pair<int, int>>{{306, 426}, {612, 852}}));
}

TEST_F(Lv2Ui, AKnobDragAtTwiceTheScaleWritesWhatTheSameDragWritesAtOnce)
{
    parentFeature.data = reinterpret_cast<void*>(parent);
    std::vector<float> dragged;
    for (const int scale : {1, 2})
    {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const auto factor = static_cast<float>(scale);
        options = {scaleOption(factor)};
        writes.clear();
        instantiate();
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(idleUntilShown());
        portEvent(kGainPort, 0.05f);
        dragUp(display, widgetWindow(), kGainX * scale, kGainY * scale, 40 * scale);
        ASSERT_TRUE(idleUntil([&] { return !writes.empty(); }));
        idleFor(3);
        for (const auto& [port, value] : writes)
            EXPECT_EQ(port, kGainPort);
        dragged.push_back(writes.back().second);
        closeUi();
    }
    EXPECT_GT(dragged[0], 0.05f);
    EXPECT_NEAR(dragged[1], dragged[0], 1e-6);
}

TEST_F(Lv2Ui, TheHostsWindowDestroyedBeforeCleanupGivesTheHostNoXError)
{
    hostXErrors = 0;
    const XErrorHandler previous = XSetErrorHandler(countHostXError);
    // Cleaned up with the UI's events of the destruction read, and unread.
    for (const bool idledAfter : {true, false})
    {
        SCOPED_TRACE(idledAfter ? "idled after" : "cleaned up at once");
        parentFeature.data = reinterpret_cast<void*>(parent);
        instantiate();
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(idleUntilShown());
        XDestroyWindow(display, parent);
        XSync(display, False);
        if (idledAfter)
            idleFor(5);
        closeUi();
        XSync(display, False);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 400, 500, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    EXPECT_EQ(hostXErrors, 0);
}

} // namespace
