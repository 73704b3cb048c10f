// SPDX-License-Identifier: GPL-3.0-or-later
// This project's own compact version of the editor frame a VST 2 host offers a VST 3 view through the wrapper.
#pragma once

#include "pluginterfaces/gui/iplugview.h"

#include <chrono>
#include <functional>
#include <vector>

namespace Steinberg {
namespace Vst {

/** The frame (IPlugFrame) and Linux run loop (Linux::IRunLoop) that a VST 3
    editor expects from its host, for a VST 2 host that offers neither.

    A VST 2 host gives its editor time only through the idle call on its
    user-interface thread, so idle() does the run loop's work: it calls the
    handlers of descriptors that are ready and the timers that are due. No
    thread of its own, nothing blocks. */
class Vst2EditorFrame : public IPlugFrame, public Linux::IRunLoop
{
public:
    /** Asks the host to resize its window to width x height; true when it did. */
    using ResizeRequest = std::function<bool(int32 width, int32 height)>;

    explicit Vst2EditorFrame(ResizeRequest resizeRequest);
    ~Vst2EditorFrame();

    Vst2EditorFrame(const Vst2EditorFrame&) = delete;
    Vst2EditorFrame& operator=(const Vst2EditorFrame&) = delete;

    /** Serves ready descriptors and due timers; called from the host's idle. */
    void idle();

    /** Drops every handler and timer (when the editor closes). */
    void clear();

    // IPlugFrame
    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) SMTG_OVERRIDE;

    // Linux::IRunLoop
    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) SMTG_OVERRIDE;
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) SMTG_OVERRIDE;
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) SMTG_OVERRIDE;
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) SMTG_OVERRIDE;

    // Owned by the wrapper, which outlives every view it attaches: no counting.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE;
    uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return 1; }
    uint32 PLUGIN_API release() SMTG_OVERRIDE { return 1; }

private:
    using Clock = std::chrono::steady_clock;

    struct EventHandlerEntry
    {
        IPtr<Linux::IEventHandler> handler;
        Linux::FileDescriptor fd;
    };
    struct TimerEntry
    {
        IPtr<Linux::ITimerHandler> handler;
        Clock::duration interval;
        Clock::time_point due;
    };

    bool isEventHandlerRegistered(Linux::IEventHandler* handler) const;
    bool isTimerRegistered(Linux::ITimerHandler* handler) const;

    ResizeRequest resizeRequest;
    std::vector<EventHandlerEntry> eventHandlers;
    std::vector<TimerEntry> timers;
};

} // namespace Vst
} // namespace Steinberg
