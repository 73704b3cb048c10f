// SPDX-License-Identifier: GPL-3.0-or-later
#include "lv2/idlerunloop.h"

#include <algorithm>

#include <poll.h>

using namespace Steinberg;

// Each registration takes a reference that unregisterEventHandler gives back. The same handler
// registered twice gets two entries, and each unregister call removes and releases only the first
// match.
tresult PLUGIN_API IdleRunLoop::registerEventHandler(Linux::IEventHandler* handler,
                                                     Linux::FileDescriptor fd)
{
    if (handler == nullptr || fd < 0)
        return kInvalidArgument;
    handler->addRef();
    // The list's order is the order idle() builds its pollfd array in, so index k of that array
    // maps back to handlers[k].
    handlers.push_back({handler, fd});
    return kResultTrue;
}

tresult PLUGIN_API IdleRunLoop::unregisterEventHandler(Linux::IEventHandler* handler)
{
    const auto found = std::find_if(handlers.begin(), handlers.end(),
                                    [handler](const Handler& h) { return h.handler == handler; });
    if (found == handlers.end())
        return kResultFalse;
    handlers.erase(found);
    handler->release();
    return kResultTrue;
}

// An interval of zero is refused. The first firing is one interval after registration: 30 ms
// registered at time t is first due at t + 30 ms.
tresult PLUGIN_API IdleRunLoop::registerTimer(Linux::ITimerHandler* handler,
                                              Linux::TimerInterval ms)
{
    if (handler == nullptr || ms == 0)
        return kInvalidArgument;
    handler->addRef();
    const std::chrono::milliseconds interval(ms);
    timers.push_back({handler, interval, Clock::now() + interval});
    return kResultTrue;
}

tresult PLUGIN_API IdleRunLoop::unregisterTimer(Linux::ITimerHandler* handler)
{
    const auto found = std::find_if(timers.begin(), timers.end(),
                                    [handler](const Timer& t) { return t.handler == handler; });
    if (found == timers.end())
        return kResultFalse;
    timers.erase(found);
    handler->release();
    return kResultTrue;
}

// Only IRunLoop and FUnknown are answered. No reference is taken, because addRef does nothing
// here.
tresult PLUGIN_API IdleRunLoop::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid) ||
        FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        *obj = static_cast<Linux::IRunLoop*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

void IdleRunLoop::idle()
{
    // Callbacks may change the lists: each entry is looked up again before
    // it is served.
    const std::vector<Handler> ready = [this]
    {
        std::vector<pollfd> fds;
        for (const Handler& h : handlers)
            fds.push_back({h.fd, POLLIN, 0});
        std::vector<Handler> result;
        // A timeout of 0 makes poll return at once. An error or no ready descriptor leaves the
        // result empty, so no handler is served on this call.
        if (!fds.empty() && poll(fds.data(), fds.size(), 0) > 0)
            for (size_t k = 0; k < fds.size(); ++k)
                if (fds[k].revents != 0)
                    result.push_back(handlers[k]);
        return result;
    }();
    for (const Handler& h : ready)
        if (std::any_of(handlers.begin(), handlers.end(),
                        [&h](const Handler& current) { return current.handler == h.handler; }))
            h.handler->onFDIsSet(h.fd);

    // The time is read once, after the descriptor callbacks, and every timer is compared against
    // it.
    const Clock::time_point now = Clock::now();
    std::vector<Linux::ITimerHandler*> due;
    for (Timer& timer : timers)
        if (timer.due <= now)
        {
            // With due at 100 ms, an interval of 10 ms and an idle call at 105 ms, the next due
            // time is 110 ms. An idle call at 135 ms fires once and sets it to 135 ms.
            due.push_back(timer.handler);
            // A host that idles slowly gets one tick, not a burst.
            timer.due = std::max(timer.due + timer.interval, now);
        }
    // Each due timer fires at most once per idle call. One unregistered by an earlier onTimer in
    // the same pass is skipped.
    for (Linux::ITimerHandler* handler : due)
        if (std::any_of(timers.begin(), timers.end(),
                        [handler](const Timer& timer) { return timer.handler == handler; }))
            handler->onTimer();
}
