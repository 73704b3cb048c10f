// SPDX-License-Identifier: GPL-3.0-or-later
// The built bundle's editor in hosts that embed it through XEmbed, and in a
// host that calls exit() while the editor is attached and detaches it only
// from an exit handler, after its own static objects are gone.

// gtest before Xlib, whose None macro clashes with a gtest name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/editor/xembedhost.h"
#include "tests/host/testhost.h"

#include <cstdlib>
#include <set>
#include <unistd.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
constexpr int kFaceWidth = 306, kFaceHeight = 426;

// What the exiting host's child process ends with when something goes wrong.
enum ExitCode : int
{
    kClean = 0,
    kNotAttached = 3,
    kRunLoopTouchedAfterItsEnd = 4,
    kRegistrationsOutlivedTheRunLoop = 5,
    kXErrorReachedTheHost = 6,
};

// The exiting host's state: plain pointers and flags, which exit() leaves alone.
testhost::Plugin* exitingPlugin = nullptr;
IPlugView* exitingView = nullptr;
Display* exitingDisplay = nullptr;
bool runLoopGone = false;

// A run loop that is a static object of the host: exit() destroys it. Its
// destructor and every later call end the process with a code that names
// the fault.
class ExitingRunLoop : public TestRunLoop
{
public:
    ~ExitingRunLoop()
    {
        if (registrations != 0)
            _exit(kRegistrationsOutlivedTheRunLoop);
        runLoopGone = true;
    }
    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler,
                                            Linux::FileDescriptor fd) override
    {
        ++registrations;
        return TestRunLoop::registerEventHandler(handler, fd);
    }
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override
    {
        stillHere();
        --registrations;
        return TestRunLoop::unregisterEventHandler(handler);
    }
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler,
                                     Linux::TimerInterval ms) override
    {
        ++registrations;
        return TestRunLoop::registerTimer(handler, ms);
    }
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override
    {
        stillHere();
        --registrations;
        return TestRunLoop::unregisterTimer(handler);
    }

private:
    static void stillHere()
    {
        if (runLoopGone)
            _exit(kRunLoopTouchedAfterItsEnd);
    }
    int registrations = 0;
};

void detachAtExit()
{
    exitingView->removed();
    exitingView->release();
    exitingView = nullptr;
    delete exitingPlugin;
    exitingPlugin = nullptr;
    XSync(exitingDisplay, False);
}

int exitOnXError(Display*, XErrorEvent*)
{
    _exit(kXErrorReachedTheHost);
}

// The child's life: attach, run a little, exit() with the editor attached.
[[noreturn]] void attachThenExit()
{
    XSetErrorHandler(exitOnXError);
    exitingDisplay = XOpenDisplay(nullptr);
    const Window window = XCreateSimpleWindow(exitingDisplay, DefaultRootWindow(exitingDisplay), 0,
                                              0, kFaceWidth, kFaceHeight, 0, 0, 0);
    XMapWindow(exitingDisplay, window);
    XSync(exitingDisplay, False);
    exitingPlugin = new testhost::Plugin;
    exitingView = exitingPlugin->controller->createView(ViewType::kEditor);
    // Registered before the run loop is made, so it runs after the run loop
    // is destroyed: the order in which that host ends.
    std::atexit(detachAtExit);
    static ExitingRunLoop runLoop;
    static TestPlugFrame plugFrame(runLoop);
    exitingView->setFrame(&plugFrame);
    if (exitingView->attached(reinterpret_cast<void*>(window), kPlatformTypeX11EmbedWindowID) !=
        kResultOk)
        _exit(kNotAttached);
    runLoop.runFor(std::chrono::milliseconds(200));
    std::exit(kClean);
}

// How many different colours a grid of the client window's pixels shows.
size_t coloursOnTheFace(XEmbedHost& host)
{
    std::set<unsigned long> colours;
    for (int y = 5; y < kFaceHeight; y += 20)
        for (int x = 5; x < kFaceWidth; x += 20)
            colours.insert(host.pixel(x, y));
    return colours.size();
}
} // namespace

TEST(EditorEmbedding, TheFaceEmbedsThroughXEmbedAndClosesWithoutAnXError)
{
    XvfbSession xvfb;
    if (!xvfb.error().empty())
        GTEST_SKIP() << xvfb.error();
    for (const bool parentFirst : {false, true})
    {
        SCOPED_TRACE(parentFirst ? "parent destroyed first" : "removed() first");
        testhost::Plugin plugin;
        IPlugView* view = plugin.controller->createView(ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        {
            XEmbedHost host(kFaceWidth, kFaceHeight);
            ASSERT_EQ(host.embed(view), "");
            host.send(XEmbedHost::kWindowActivate);
            host.send(XEmbedHost::kFocusIn, XEmbedHost::kFocusFirst);
            ASSERT_TRUE(host.runUntil([&] { return host.clientViewable(); }));
            EXPECT_TRUE(host.runUntil([&] { return coloursOnTheFace(host) > 8; }))
                << "the face is drawn, not blank";
            if (parentFirst)
                host.destroyWindow();
            EXPECT_EQ(view->removed(), kResultOk);
            EXPECT_FALSE(host.runLoop.hasTimers());
        }
        view->release();
        EXPECT_EQ(XEmbedHost::errors(), 0);
    }
}

TEST(EditorEmbedding, AHostThatExitsBeforeRemovedEndsCleanly)
{
    XvfbSession xvfb;
    if (!xvfb.error().empty())
        GTEST_SKIP() << xvfb.error();
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(attachThenExit(), ::testing::ExitedWithCode(kClean),
                ::testing::Not(::testing::ContainsRegex("Sanitizer|runtime error|pure virtual")));
}
