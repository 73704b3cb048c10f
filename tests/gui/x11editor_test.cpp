// SPDX-License-Identifier: GPL-3.0-or-later
// The editor in a real X11 window on a virtual display, driven the way a
// Linux host drives it: through IPlugFrame's run loop, with no thread of its own.
#include "guitestsupport.h"
#include "tests/editor/xvfbsession.h"
#include "tests/x11input.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <functional>
#include <memory>

using namespace VSTGUI;
using namespace guitest;
using namespace Steinberg;

namespace
{
using Clock = std::chrono::steady_clock;
using orvex::test::sendButton;
using orvex::test::sendMotion;

// A host's run loop: watches the registered descriptors with poll() and
// fires the registered timers, all on the calling thread. Unlike the editor
// tests' run loop it holds a reference to what it is given, can stop as soon
// as a condition holds, and shows its registrations to the tests.
class PollingRunLoop : public Linux::IRunLoop
{
public:
    // Takes a reference on the handler and appends it; the same handler may be registered more
    // than once, each registration being its own entry.
    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        handler->addRef();
        handlers.push_back({handler, fd});
        return kResultOk;
    }
    // Answers kResultFalse when the handler is not registered.
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override
    {
        return forget(handlers, handler);
    }
    // Takes a reference; the timer first falls due one interval after registration, 50 ms after
    // the call for an interval of 50.
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval ms) override
    {
        handler->addRef();
        timers.push_back({handler, std::chrono::milliseconds(ms), Clock::now() + std::chrono::milliseconds(ms)});
        return kResultOk;
    }
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override
    {
        return forget(timers, handler);
    }
    // Answers itself for IRunLoop and FUnknown and kNoInterface for anything else; no count is
    // taken, as addRef does nothing.
    tresult PLUGIN_API queryInterface(const TUID iid, void** object) override
    {
        if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        {
            *object = this;
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    // Lives on the test's stack.
    uint32 PLUGIN_API addRef() override { return 1; }
    // Neither call counts, so references the editor takes or drops never decide when this object
    // goes away.
    uint32 PLUGIN_API release() override { return 1; }

    // Runs until `done` answers true or the time is up; answers `done`'s last word.
    bool runFor(std::chrono::milliseconds limit, const std::function<bool()>& done = {})
    {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end)
        {
            // Asked before each pass, so a condition that already holds answers at once without
            // polling.
            if (done && done())
                return true;
            // Rebuilt on each pass because callbacks may register or drop descriptors between
            // passes.
            std::vector<pollfd> fds;
            for (const auto& h : handlers)
                fds.push_back({h.fd, POLLIN, 0});
            // The 5 ms timeout keeps the loop turning, so timers fire and done is asked again even
            // when no descriptor is ready; poll's return value is not looked at, only revents.
            poll(fds.data(), fds.size(), 5);
            for (const pollfd& fd : fds)
            {
                if (!(fd.revents & POLLIN))
                    continue;
                // Iterates over a copy, so a callback that registers or unregisters a handler does
                // not break the iteration; every handler registered on a ready descriptor is
                // called.
                for (const auto& h : std::vector<Handler>(handlers))
                    if (h.fd == fd.fd)
                        h.handler->onFDIsSet(fd.fd);
            }
            // Also a copy; each timer is looked up again in the live list, so one that an earlier
            // callback in this pass unregistered is skipped and never called.
            for (const auto& timer : std::vector<Timer>(timers))
            {
                auto current = std::find_if(timers.begin(), timers.end(),
                                            [&](const Timer& t) { return t.handler == timer.handler; });
                if (current == timers.end() || Clock::now() < current->due)
                    continue;
                // The due time moves on by one interval from the old due time, not from now, and
                // before the callback runs: a 50 ms timer due at 100 ms and reached at 130 ms next
                // falls due at 150 ms. Each timer fires at most once per pass, so one that falls
                // behind catches up over later passes.
                current->due += current->interval;
                timer.handler->onTimer();
            }
        }
        // When time runs out, done is asked once more; with no done the answer is false.
        return done && done();
    }

    struct Handler
    {
        Linux::IEventHandler* handler;
        int fd;
    };
    struct Timer
    {
        Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        Clock::time_point due;
    };
    // Public so tests can count and inspect what the editor registered.
    std::vector<Handler> handlers;
    std::vector<Timer> timers;

private:
    // Drops the first registration of `handler` and the reference taken for it.
    template <class Entry, class H> static tresult forget(std::vector<Entry>& entries, H* handler)
    {
        // Linear search; only the first matching entry is removed.
        for (auto it = entries.begin(); it != entries.end(); ++it)
        {
            if (it->handler == handler)
            {
                entries.erase(it);
                // Balances the addRef taken when the entry was registered.
                handler->release();
                return kResultOk;
            }
        }
        return kResultFalse;
    }
};

class PollingPlugFrame : public IPlugFrame
{
public:
    // A null run loop makes this frame offer no IRunLoop, as in the test where attaching must fail
    // without one.
    explicit PollingPlugFrame(PollingRunLoop* runLoop) : runLoop(runLoop) {}
    // Answers `resizeAnswer`; an agreeing host then gives the view its size.
    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* size) override
    {
        // Counted whether the host agrees or refuses.
        ++resizeRequests;
        // Only an agreeing answer goes on to call onSize.
        if (resizeAnswer == kResultTrue)
            view->onSize(size);
        return resizeAnswer;
    }
    tresult resizeAnswer = kResultTrue;
    int resizeRequests = 0;
    tresult PLUGIN_API queryInterface(const TUID iid, void** object) override
    {
        // Passes IRunLoop requests on to the run loop, and only when there is one; every other
        // interface, FUnknown included, gets kNoInterface.
        if (runLoop && FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid))
            return runLoop->queryInterface(iid, object);
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    PollingRunLoop* runLoop;
};

// An Xvfb server of our own for the whole suite, on a display number it
// picks itself.
std::unique_ptr<XvfbSession> xvfb;
// Empty once SetUpTestSuite has started the server; otherwise it holds the server's error and
// every test is skipped.
std::string xvfbProblem;

// 1000 until the window shows: the editor maps it once the run loop runs.
unsigned long pixelRed(Display* display, Window window, int x, int y)
{
    XWindowAttributes attributes;
    // An unmapped or unreadable window answers 1000 instead of a pixel value, so a wait on a
    // frame's red keeps waiting until the window shows.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return 1000;
    // A 1 by 1 ZPixmap image holding just the pixel asked for.
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 1000;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    unsigned long mask = image->red_mask;
    unsigned long red = pixel & mask;
    // Shifts the masked red bits down to bit 0: with a red_mask of 0xff0000 both values shift 16
    // times, leaving red in 0 to 255.
    while (mask && !(mask & 1))
    {
        mask >>= 1;
        red >>= 1;
    }
    XDestroyImage(image);
    return red;
}

XWindowAttributes attributesOf(Display* display, Window window)
{
    // Zeroed so a failed query yields a width and height of 0.
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    return attributes;
}

std::vector<Window> childrenOf(Display* display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    // A failed query gives an empty list; on success the array Xlib allocated is copied, then
    // freed with XFree.
    if (XQueryTree(display, window, &root, &parent, &children, &count))
    {
        result.assign(children, children + count);
        XFree(children);
    }
    return result;
}
} // namespace

class X11Editor : public ::testing::Test
{
protected:
    // One virtual display for the whole suite; its error, if any, decides in each SetUp whether to
    // skip.
    static void SetUpTestSuite()
    {
        xvfb = std::make_unique<XvfbSession>();
        xvfbProblem = xvfb->error();
    }
    static void TearDownTestSuite() { xvfb.reset(); }
    void SetUp() override
    {
        if (!xvfbProblem.empty())
            GTEST_SKIP() << "no virtual display: " << xvfbProblem;
        // A null name opens the display named by the DISPLAY environment variable.
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        // A host window of the editor's size, 300 by 200, on the root window.
        hostWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 300, 200, 0, 0, 0);
        XMapWindow(display, hostWindow);
        // XSync makes sure the server has created and mapped the window before the editor embeds
        // into it.
        XSync(display, False);
        editor = new VST3Editor(controller, "Editor", dataFile("allviews.uidesc").c_str());
        // Becomes the interval of the timer the editor registers, checked as 50 ms in the first
        // test.
        editor->setIdleRate(50);
        // The frame must be set before attached, which gets the run loop through it.
        editor->setFrame(&plugFrame);
    }
    void TearDown() override
    {
        // A skipped test opened no display and made no editor, so nothing is released here.
        if (!display)
            return;
        editor->release();
        controller->release();
        XDestroyWindow(display, hostWindow);
        XCloseDisplay(display);
    }
    // The X window id passed as the pointer that kPlatformTypeX11EmbedWindowID parents are given
    // in.
    void* parent() const { return reinterpret_cast<void*>(hostWindow); }

    TestResources resources;
    TestController* controller = new TestController;
    // Declared before plugFrame, which is built with its address.
    PollingRunLoop runLoop;
    PollingPlugFrame plugFrame{&runLoop};
    VST3Editor* editor = nullptr;
    Display* display = nullptr;
    Window hostWindow = 0;
};

TEST_F(X11Editor, KnobDragInTheWindowEditsTheParameterAndRepaints)
{
    // Linear mode so the vertical drag edits the knob; put back by hand at the end, since nothing
    // in this fixture restores it.
    controller->setKnobMode(Vst::kLinearMode);
    ASSERT_EQ(editor->attached(parent(), kPlatformTypeX11EmbedWindowID), kResultTrue);
    // Attaching registers exactly one descriptor handler and one timer with the run loop.
    ASSERT_EQ(runLoop.handlers.size(), 1u);
    ASSERT_EQ(runLoop.timers.size(), 1u);
    EXPECT_EQ(runLoop.timers[0].interval, std::chrono::milliseconds(50));
    const std::vector<Window> children = childrenOf(display, hostWindow);
    // The editor's view is the only child window of the host window.
    ASSERT_EQ(children.size(), 1u);
    const Window view = children[0];

    // The knob (centre 40, 50) shows frame 9 for the default 0.5.
    ASSERT_TRUE(runLoop.runFor(std::chrono::seconds(3), [&] { return pixelRed(display, view, 40, 50) == 9 * kStripRedStep; }));

    // The drag of the BoundEditor test: from 0.5, two 20-pixel steps up give 0.6 and 0.7. The
    // press has no button in its state; the moves and the release carry Button1Mask.
    sendButton(display, view, ButtonPress, 40, 50, 0);
    sendMotion(display, view, 40, 30, Button1Mask);
    sendMotion(display, view, 40, 10, Button1Mask);
    sendButton(display, view, ButtonRelease, 40, 10, Button1Mask);
    // Sends the events to the server; the editor handles them only while runFor pumps the loop.
    XFlush(display);
    // Waits until the last edit is the End that closes the drag's gesture.
    ASSERT_TRUE(runLoop.runFor(std::chrono::seconds(3), [&] {
        return !controller->handler.edits.empty() && controller->handler.edits.back().kind == RecordingHandler::End;
    }));
    const auto& edits = controller->handler.edits;
    EXPECT_EQ(edits.front().kind, RecordingHandler::Begin);
    ASSERT_FALSE(controller->handler.performed(kGain).empty());
    EXPECT_NEAR(controller->handler.performed(kGain).back().value, 0.7, 1e-6);
    EXPECT_NEAR(controller->getParamNormalized(kGain), 0.7, 1e-6);
    // floor(0.7 * 19) = 13
    EXPECT_TRUE(runLoop.runFor(std::chrono::seconds(3), [&] { return pixelRed(display, view, 40, 50) == 13 * kStripRedStep; }));

    // A change from the host shows within a few ticks.
    controller->setParamNormalized(kGain, 0.25);
    // floor(0.25 * 19) = 4, so the knob shows frame 4.
    EXPECT_TRUE(runLoop.runFor(std::chrono::seconds(3), [&] { return pixelRed(display, view, 40, 50) == 4 * kStripRedStep; }));

    // Removing unregisters every handler and timer and destroys the child window.
    EXPECT_EQ(editor->removed(), kResultOk);
    EXPECT_TRUE(runLoop.handlers.empty());
    EXPECT_TRUE(runLoop.timers.empty());
    // XSync so the server has handled the destroy before the children are listed.
    XSync(display, False);
    EXPECT_TRUE(childrenOf(display, hostWindow).empty());
    EXPECT_EQ(editor->getFrame(), nullptr);
    controller->setKnobMode(Vst::kCircularMode);
}

TEST_F(X11Editor, AttachFailsCleanlyWithoutARunLoopOrAValidParent)
{
    // A frame with no run loop makes attached fail.
    PollingPlugFrame noRunLoop(nullptr);
    editor->setFrame(&noRunLoop);
    EXPECT_EQ(editor->attached(parent(), kPlatformTypeX11EmbedWindowID), kResultFalse);
    editor->setFrame(&plugFrame);
    // A window id the server does not know.
    EXPECT_EQ(editor->attached(reinterpret_cast<void*>(0x3fffff0), kPlatformTypeX11EmbedWindowID), kResultFalse);
    // Neither failure leaves a registration or a frame behind.
    EXPECT_TRUE(runLoop.handlers.empty());
    EXPECT_TRUE(runLoop.timers.empty());
    EXPECT_EQ(editor->getFrame(), nullptr);

    // Still attaches to a good window afterwards.
    EXPECT_EQ(editor->attached(parent(), kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ(editor->removed(), kResultOk);
    // The delegate was opened and closed just once, by the good attach and its removal.
    EXPECT_EQ(controller->opened, 1);
    EXPECT_EQ(controller->closed, 1);
}

TEST_F(X11Editor, ZoomedKnobDragAndSwitchClickHitWhatIsDrawn)
{
    controller->setKnobMode(Vst::kLinearMode);
    // Set before attaching, so the window is made at twice the size.
    ASSERT_EQ(editor->setContentScaleFactor(2.0f), kResultTrue);
    ASSERT_EQ(editor->attached(parent(), kPlatformTypeX11EmbedWindowID), kResultTrue);
    const std::vector<Window> children = childrenOf(display, hostWindow);
    ASSERT_EQ(children.size(), 1u);
    const Window view = children[0];
    // 300 by 200 at scale 2.
    EXPECT_EQ(attributesOf(display, view).width, 600);
    EXPECT_EQ(attributesOf(display, view).height, 400);

    // The knob (centre 40, 50) shows at (80, 100), its default frame 9.
    ASSERT_TRUE(runLoop.runFor(std::chrono::seconds(3), [&]
                               { return pixelRed(display, view, 80, 100) == 9 * kStripRedStep; }));
    // The drag of the unzoomed test, in window pixels: twice as long.
    sendButton(display, view, ButtonPress, 80, 100, 0);
    sendMotion(display, view, 80, 60, Button1Mask);
    sendMotion(display, view, 80, 20, Button1Mask);
    sendButton(display, view, ButtonRelease, 80, 20, Button1Mask);
    // The switch (80, 10)-(100, 30), clicked in its middle.
    sendButton(display, view, ButtonPress, 180, 40, 0);
    sendButton(display, view, ButtonRelease, 180, 40, Button1Mask);
    XFlush(display);
    // Waits on the switch, the later of the two controls, before reading kGain.
    ASSERT_TRUE(runLoop.runFor(std::chrono::seconds(3),
                               [&] { return controller->getParamNormalized(kSwitch) == 1.0; }));
    EXPECT_NEAR(controller->getParamNormalized(kGain), 0.7, 1e-6) << "the same change as unzoomed";
    EXPECT_TRUE(runLoop.runFor(std::chrono::seconds(3), [&]
                               { return pixelRed(display, view, 80, 100) == 13 * kStripRedStep; }));

    EXPECT_EQ(editor->removed(), kResultOk);
    controller->setKnobMode(Vst::kCircularMode);
}

TEST_F(X11Editor, ZoomTheHostRefusesLeavesTheEditorAsItWas)
{
    ASSERT_EQ(editor->attached(parent(), kPlatformTypeX11EmbedWindowID), kResultTrue);
    const Window view = childrenOf(display, hostWindow).at(0);
    // The host now refuses every resize.
    plugFrame.resizeAnswer = kResultFalse;
    // The refusal makes setZoomFactor answer false after exactly one request.
    EXPECT_FALSE(editor->setZoomFactor(2.0));
    EXPECT_EQ(plugFrame.resizeRequests, 1);
    // Zoom, reported size and window width all stay as they were.
    EXPECT_EQ(editor->getZoomFactor(), 1.0);
    ViewRect size;
    editor->getSize(&size);
    EXPECT_EQ(size.getWidth(), 300);
    EXPECT_EQ(size.getHeight(), 200);
    XSync(display, False);
    EXPECT_EQ(attributesOf(display, view).width, 300);

    // Still usable at its old size: the switch at (90, 20) answers a click.
    ASSERT_TRUE(runLoop.runFor(std::chrono::seconds(3), [&]
                               { return pixelRed(display, view, 40, 50) == 9 * kStripRedStep; }));
    sendButton(display, view, ButtonPress, 90, 20, 0);
    sendButton(display, view, ButtonRelease, 90, 20, Button1Mask);
    XFlush(display);
    EXPECT_TRUE(runLoop.runFor(std::chrono::seconds(3),
                               [&] { return controller->getParamNormalized(kSwitch) == 1.0; }));

    // An agreeing host gets the zoomed size.
    plugFrame.resizeAnswer = kResultTrue;
    // 300 * 1.5 = 450, seen both in getSize and in the window's width.
    EXPECT_TRUE(editor->setZoomFactor(1.5));
    editor->getSize(&size);
    EXPECT_EQ(size.getWidth(), 450);
    XSync(display, False);
    EXPECT_EQ(attributesOf(display, view).width, 450);
    EXPECT_EQ(editor->removed(), kResultOk);
}
