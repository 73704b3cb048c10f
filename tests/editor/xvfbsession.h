// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pluginterfaces/gui/iplugview.h"

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

// A private X server for one test: Xvfb picks a free display number and
// reports it, so tests running side by side never share a display.
class XvfbSession
{
public:
    XvfbSession();
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    // Empty when the server runs, else why it does not.
    const std::string& error() const { return failure; }
    // ":N", also put into DISPLAY for the code under test.
    const std::string& display() const { return name; }

private:
    pid_t pid = -1;
    std::string name;
    std::string failure;
};

// The host's event loop as a plug-in view sees it: file descriptors and
// timers, served only while runFor runs, on the calling thread.
class TestRunLoop : public Steinberg::Linux::IRunLoop
{
public:
    Steinberg::tresult PLUGIN_API registerEventHandler(
        Steinberg::Linux::IEventHandler* handler, Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API
    unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval ms) override;
    Steinberg::tresult PLUGIN_API
    unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // Dispatches events and timer ticks for `duration`.
    void runFor(std::chrono::milliseconds duration);
    bool hasTimers() const { return !timers.empty(); }

private:
    using Clock = std::chrono::steady_clock;
    struct Timer
    {
        Steinberg::Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        Clock::time_point due;
    };
    struct Watch
    {
        Steinberg::Linux::IEventHandler* handler;
        Steinberg::Linux::FileDescriptor fd;
    };
    std::vector<Timer> timers;
    std::vector<Watch> watches;
};

// The host window's frame: offers the run loop and accepts every resize.
class TestPlugFrame : public Steinberg::IPlugFrame
{
public:
    explicit TestPlugFrame(TestRunLoop& runLoop) : runLoop(runLoop) {}

    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view,
                                             Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    int resizeRequests = 0;

private:
    TestRunLoop& runLoop;
};
