// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Everything that knows about X11 and the host's Linux run loop: the frame's
// window embedded in the host's window, its event handling and painting, and
// the timer. No thread is started; the host's run loop calls in when the X
// connection has data and when a timer is due.

#include "gui/iplatformframe.h"

#include "pluginterfaces/gui/iplugview.h"

#include <X11/Xlib.h>

#include <memory>

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI
{

class COffscreenContext;

namespace X11
{

class EventHandler;
class TimerHandler;

// A child window of the host's window, on a display connection of its own,
// whose file descriptor the host's run loop watches.
class Frame : public IPlatformFrame
{
public:
    // Null when the display cannot be opened, the parent window is not valid
    // or the run loop refuses the connection.
    static std::unique_ptr<Frame> create(IPlatformFrameCallback* callback, const CRect& size,
                                         ::Window parent, Steinberg::Linux::IRunLoop* runLoop);
    ~Frame() override;
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    void invalidRect(const CRect& rect) override;
    void setSize(const CRect& size) override;
    void update() override;

    // Used by the run-loop handler.
    bool hasQueuedEvent(bool readConnection);
    // Handles one event; the frame may be gone when this returns.
    void dispatchNextEvent();
    void paint();

private:
    Frame(IPlatformFrameCallback* callback, const CRect& size);

    IPlatformFrameCallback* callback;
    CRect size;
    CRect dirty;
    Display* display = nullptr;
    ::Window window = 0;
    cairo_surface_t* windowSurface = nullptr;
    std::unique_ptr<COffscreenContext> backBuffer;
    Steinberg::Linux::IRunLoop* runLoop = nullptr;
    EventHandler* eventHandler = nullptr;
};

// A repeating timer registered with the host's run loop.
class Timer : public IPlatformTimer
{
public:
    static std::unique_ptr<Timer> create(std::function<void()> onFire, uint32_t intervalMs,
                                         Steinberg::Linux::IRunLoop* runLoop);
    ~Timer() override;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

private:
    Timer(Steinberg::Linux::IRunLoop* runLoop, TimerHandler* handler);

    Steinberg::Linux::IRunLoop* runLoop;
    TimerHandler* handler;
};

} // namespace X11
} // namespace VSTGUI
