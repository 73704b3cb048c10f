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

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <lv2/ui/ui.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using lv2host::World;

std::unique_ptr<XvfbSession> xvfb;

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

void sendButton(Display* display, Window window, int type, int x, int y, unsigned int state)
{
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.display = display;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.state = state;
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    XSendEvent(display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
               &event);
}

void sendMotion(Display* display, Window window, int x, int y)
{
    XEvent event{};
    event.xmotion.type = MotionNotify;
    event.xmotion.display = display;
    event.xmotion.window = window;
    event.xmotion.root = DefaultRootWindow(display);
    event.xmotion.x = x;
    event.xmotion.y = y;
    event.xmotion.state = Button1Mask;
    event.xmotion.same_screen = True;
    XSendEvent(display, window, False, PointerMotionMask, &event);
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
    }

    // Instantiates with the features a host passes: parent, URID map, idle
    // interface and resize.
    void instantiate(bool withParent = true)
    {
        std::vector<const LV2_Feature*> list(World::get().features, World::get().features + 2);
        if (withParent)
            list.push_back(&parentFeature);
        list.push_back(&idleFeature);
        list.push_back(&resizeFeature);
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
        static_cast<Lv2Ui*>(handle)->size = {width, height};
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

    LV2UI_Resize resize{this, &Lv2Ui::hostResize};
    LV2_Feature parentFeature{LV2_UI__parent, nullptr};
    LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
    LV2_Feature resizeFeature{LV2_UI__resize, &resize};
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

} // namespace
