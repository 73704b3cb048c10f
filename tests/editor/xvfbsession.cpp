// SPDX-License-Identifier: GPL-3.0-or-later
#include "xvfbsession.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

// Passed to posix_spawn so Xvfb inherits this process's environment.
extern char** environ;

using namespace Steinberg;

namespace
{

// The constructor checks that this path is executable before doing anything else.
constexpr const char* kXvfb = "/usr/bin/Xvfb";

} // namespace

// Any failure leaves a reason in failure and DISPLAY untouched. On success the order is: make a
// pipe, spawn Xvfb with -displayfd naming the pipe's write end, read the number it writes, then
// export ":N".
XvfbSession::XvfbSession()
{
    if (access(kXvfb, X_OK) != 0)
    {
        failure = std::string(kXvfb) + " is not installed";
        return;
    }
    int report[2];
    if (pipe(report) != 0)
    {
        failure = "no pipe for the display number";
        return;
    }
    // -displayfd takes the descriptor as text; the write end reaches the child because the file
    // actions close only the read end there.
    const std::string fd = std::to_string(report[1]);
    const char* argv[] = {kXvfb,        "-displayfd", fd.c_str(), "-screen", "0",
                          "640x480x24", "-nolisten",  "tcp",      nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, report[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
    const int spawned =
        posix_spawn(&pid, kXvfb, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end at once, so a read sees end of file when the child closes or
    // exits instead of blocking forever.
    close(report[1]);
    if (spawned != 0)
    {
        pid = -1;
        close(report[0]);
        failure = "cannot start Xvfb";
        return;
    }
    // Xvfb writes the display number once it accepts connections.
    std::string number;
    pollfd ready{report[0], POLLIN, 0};
    // Reads one byte at a time until a newline, end of file, a read error, or 10 s without data;
    // "12\n" yields "12" and then DISPLAY becomes ":12".
    while (poll(&ready, 1, 10000) > 0)
    {
        char c = 0;
        if (read(report[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(report[0]);
    // pid stays set on this path, so the destructor still stops the server.
    if (number.empty())
    {
        failure = "Xvfb reported no display";
        return;
    }
    name = ":" + number;
    setenv("DISPLAY", name.c_str(), 1);
}

XvfbSession::~XvfbSession()
{
    // pid is positive only after a successful spawn; waitpid reaps the child so no zombie is left
    // behind.
    if (pid > 0)
    {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

tresult PLUGIN_API TestRunLoop::registerEventHandler(Linux::IEventHandler* handler,
                                                     Linux::FileDescriptor fd)
{
    // Duplicates are kept as separate entries; unregistering removes every entry for that handler.
    watches.push_back({handler, fd});
    return kResultOk;
}

tresult PLUGIN_API TestRunLoop::unregisterEventHandler(Linux::IEventHandler* handler)
{
    std::erase_if(watches, [&](const Watch& w) { return w.handler == handler; });
    return kResultOk;
}

tresult PLUGIN_API TestRunLoop::registerTimer(Linux::ITimerHandler* handler,
                                              Linux::TimerInterval ms)
{
    const std::chrono::milliseconds interval(ms);
    // The first tick is due one interval after registration.
    timers.push_back({handler, interval, Clock::now() + interval});
    return kResultOk;
}

tresult PLUGIN_API TestRunLoop::unregisterTimer(Linux::ITimerHandler* handler)
{
    std::erase_if(timers, [&](const Timer& t) { return t.handler == handler; });
    return kResultOk;
}

// addRef and release both answer 1, so the object lives exactly as long as its owner keeps it.
tresult PLUGIN_API TestRunLoop::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid) ||
        FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        *obj = this;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// Each pass sleeps in poll until the earliest timer is due, the duration ends, or a watched
// descriptor becomes readable, then serves readable descriptors and due timers. With a timer due
// in 3 ms and 5 ms left, poll waits 3 ms.
void TestRunLoop::runFor(std::chrono::milliseconds duration)
{
    const auto end = Clock::now() + duration;
    while (Clock::now() < end)
    {
        auto wake = end;
        for (const Timer& timer : timers)
            wake = std::min(wake, timer.due);
        std::vector<pollfd> fds;
        for (const Watch& watch : watches)
            fds.push_back({watch.fd, POLLIN, 0});
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now()).count();
        // Negative waits are clamped to 0 because poll treats a negative timeout as infinite.
        poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(wait, 0)));
        // Handlers may register or unregister while they run: work on copies.
        const std::vector<Watch> watched = watches;
        // fds[i] and watched[i] line up because no handler runs between building fds and copying
        // watches; a handler removed by an earlier callback in this pass is skipped.
        for (size_t i = 0; i < fds.size(); ++i)
        {
            const bool stillWatched =
                std::any_of(watches.begin(), watches.end(),
                            [&](const Watch& w) { return w.handler == watched[i].handler; });
            if ((fds[i].revents & POLLIN) && stillWatched)
                watched[i].handler->onFDIsSet(watched[i].fd);
        }
        const auto now = Clock::now();
        // Each timer fires at most once per pass, so a timer overdue by several intervals catches
        // up over the following passes.
        const std::vector<Timer> running = timers;
        for (const Timer& timer : running)
        {
            auto stored = std::find_if(timers.begin(), timers.end(),
                                       [&](const Timer& t) { return t.handler == timer.handler; });
            // A handler an earlier one unregistered may be gone already.
            if (timer.due > now || stored == timers.end())
                continue;
            // A fixed rate, as a host's timer keeps: a late tick does not
            // push the later ones back.
            stored->due += stored->interval;
            // The call goes through the copy because onTimer may change timers and invalidate
            // stored.
            timer.handler->onTimer();
        }
    }
}

tresult PLUGIN_API TestPlugFrame::resizeView(IPlugView* view, ViewRect* newSize)
{
    ++resizeRequests;
    // Every request is counted, and the view's onSize result is returned to the caller.
    return view->onSize(newSize);
}

tresult PLUGIN_API TestPlugFrame::queryInterface(const TUID iid, void** obj)
{
    // A view finds the run loop by asking its frame for IRunLoop, so the frame answers with the
    // loop it was given.
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid))
    {
        *obj = static_cast<Linux::IRunLoop*>(&runLoop);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, IPlugFrame::iid) ||
        FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        *obj = this;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}
