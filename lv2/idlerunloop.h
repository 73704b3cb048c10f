// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pluginterfaces/gui/iplugview.h"

#include <chrono>
#include <vector>

// The event loop the editor's window and timer run on inside an LV2 host: an
// LV2 UI gets no loop of its own, only the host's idle calls. Each idle()
// serves the file descriptors that are ready (without waiting) and the
// timers that are due. Handlers may register and unregister from inside
// their callbacks.
class IdleRunLoop : public Steinberg::Linux::IRunLoop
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
    // Owned by the UI that drives it, not reference counted.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    void idle();
    bool empty() const { return handlers.empty() && timers.empty(); }

private:
    using Clock = std::chrono::steady_clock;
    struct Handler
    {
        Steinberg::Linux::IEventHandler* handler;
        Steinberg::Linux::FileDescriptor fd;
    };
    struct Timer
    {
        Steinberg::Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        Clock::time_point due;
    };

    std::vector<Handler> handlers;
    std::vector<Timer> timers;
};
