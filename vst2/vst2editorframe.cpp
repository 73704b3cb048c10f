// SPDX-License-Identifier: GPL-3.0-or-later
// This project's own compact version of the editor frame a VST 2 host offers a VST 3 view through the wrapper.
#include "vst2/vst2editorframe.h"

#include <poll.h>

#include <algorithm>

namespace Steinberg {
namespace Vst {

Vst2EditorFrame::Vst2EditorFrame(ResizeRequest resizeRequest) : resizeRequest(std::move(resizeRequest)) {}

Vst2EditorFrame::~Vst2EditorFrame() = default;

void Vst2EditorFrame::clear()
{
    eventHandlers.clear();
    timers.clear();
}

bool Vst2EditorFrame::isEventHandlerRegistered(Linux::IEventHandler* handler) const
{
    return std::any_of(eventHandlers.begin(), eventHandlers.end(),
                       [handler](const EventHandlerEntry& entry) { return entry.handler == handler; });
}

bool Vst2EditorFrame::isTimerRegistered(Linux::ITimerHandler* handler) const
{
    return std::any_of(timers.begin(), timers.end(),
                       [handler](const TimerEntry& entry) { return entry.handler == handler; });
}

void Vst2EditorFrame::idle()
{
    // Handlers may register or unregister others while they run, so work on a
    // copy and skip any entry that has been removed meanwhile.
    const std::vector<EventHandlerEntry> ready = [this] {
        std::vector<EventHandlerEntry> result;
        for (const EventHandlerEntry& entry : eventHandlers)
        {
            pollfd descriptor{entry.fd, POLLIN, 0};
            if (poll(&descriptor, 1, 0) > 0 && (descriptor.revents & (POLLIN | POLLHUP | POLLERR)))
                result.push_back(entry);
        }
        return result;
    }();
    for (const EventHandlerEntry& entry : ready)
    {
        if (isEventHandlerRegistered(entry.handler))
            entry.handler->onFDIsSet(entry.fd);
    }

    const Clock::time_point now = Clock::now();
    std::vector<IPtr<Linux::ITimerHandler>> due;
    for (TimerEntry& timer : timers)
    {
        if (timer.due <= now)
        {
            due.push_back(timer.handler);
            // A late idle fires a timer once, not once per missed interval.
            timer.due = now + timer.interval;
        }
    }
    for (const IPtr<Linux::ITimerHandler>& handler : due)
    {
        if (isTimerRegistered(handler))
            handler->onTimer();
    }
}

tresult PLUGIN_API Vst2EditorFrame::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (!view || !newSize)
        return kInvalidArgument;
    if (!resizeRequest || !resizeRequest(newSize->getWidth(), newSize->getHeight()))
        return kResultFalse;
    return view->onSize(newSize);
}

tresult PLUGIN_API Vst2EditorFrame::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (!handler || fd < 0)
        return kInvalidArgument;
    eventHandlers.push_back({IPtr<Linux::IEventHandler>(handler), fd});
    return kResultOk;
}

tresult PLUGIN_API Vst2EditorFrame::unregisterEventHandler(Linux::IEventHandler* handler)
{
    const auto removed = std::erase_if(eventHandlers, [handler](const EventHandlerEntry& entry) {
        return entry.handler == handler;
    });
    return removed > 0 ? kResultOk : kResultFalse;
}

tresult PLUGIN_API Vst2EditorFrame::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    if (!handler || milliseconds == 0)
        return kInvalidArgument;
    const Clock::duration interval = std::chrono::milliseconds(milliseconds);
    timers.push_back({IPtr<Linux::ITimerHandler>(handler), interval, Clock::now() + interval});
    return kResultOk;
}

tresult PLUGIN_API Vst2EditorFrame::unregisterTimer(Linux::ITimerHandler* handler)
{
    const auto removed = std::erase_if(timers, [handler](const TimerEntry& entry) { return entry.handler == handler; });
    return removed > 0 ? kResultOk : kResultFalse;
}

tresult PLUGIN_API Vst2EditorFrame::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    // The interface ids are compared as bytes: the FUID objects of these GUI
    // interfaces are defined by whichever part of the plug-in uses them.
    if (FUnknownPrivate::iidEqual(iid, IPlugFrame_iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        *obj = static_cast<IPlugFrame*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop_iid))
    {
        *obj = static_cast<Linux::IRunLoop*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

} // namespace Vst
} // namespace Steinberg
