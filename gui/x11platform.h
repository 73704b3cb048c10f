// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Everything that knows about X11 and the host's Linux run loop: the frame's
// window embedded in the host's window, its event handling and painting, and
// the timer. No thread is started; the host's run loop calls in when the X
// connection has data and when a timer is due.
//
// The window speaks XEmbed (version 0) to hosts that embed through it and
// works the same in hosts that do not. Nothing here keeps state in an object
// that a process exit destroys: a host may call exit() with the editor still
// attached and detach it from an exit handler afterwards.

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
class RunLoopRegistration;
class TimerHandler;
struct WatchedDisplay;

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
    // Maps the window the first time the run loop calls in, unless an XEmbed
    // embedder has announced itself and maps it as the protocol has it.
    void showUnlessEmbedded();
    void paint();

private:
    Frame(IPlatformFrameCallback* callback, const CRect& size);

    void handleXEmbedMessage(const XClientMessageEvent& message);
    void sendToEmbedder(Time time, long message);
    void setKeyboardFocus(bool focused, bool windowActive);

    IPlatformFrameCallback* callback;
    CRect size;
    CRect dirty;
    Display* display = nullptr;
    WatchedDisplay* errors = nullptr;
    ::Window parent = 0;
    ::Window window = 0;
    cairo_surface_t* windowSurface = nullptr;
    std::unique_ptr<COffscreenContext> backBuffer;
    EventHandler* eventHandler = nullptr;
    std::unique_ptr<RunLoopRegistration> registration;

    Atom xembedAtom = None;
    // Set by XEMBED_EMBEDDED_NOTIFY: the window the protocol's requests go to.
    ::Window embedder = 0;
    bool showPending = true;
    // XEmbed's focus and the activation of the host's window; the keyboard
    // belongs to the frame while both hold.
    bool xembedFocused = false;
    bool hostWindowActive = true;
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
    Timer(TimerHandler* handler, std::unique_ptr<RunLoopRegistration> registration);

    TimerHandler* handler;
    std::unique_ptr<RunLoopRegistration> registration;
};

} // namespace X11
} // namespace VSTGUI
