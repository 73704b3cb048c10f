// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/x11platform.h"

#include "gui/coffscreencontext.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

namespace VSTGUI
{
namespace X11
{
// Xlib reports errors through one process-wide handler, and the default one
// ends the process. While a frame exists, errors on our own display
// connections are counted instead (a parent window that vanished must not
// take the host down); errors on other connections go to the handler that
// was there before. The table is made of atomics without destructors: the
// handler, which any thread may run, and a frame closed from an exit handler
// after the program's static objects are gone can both still use it.
struct WatchedDisplay
{
    std::atomic<Display*> display{nullptr};
    std::atomic<int> errors{0};
};

namespace
{
constexpr size_t kMaxOpenFrames = 64;
constinit WatchedDisplay watchedDisplays[kMaxOpenFrames];
constinit std::atomic<XErrorHandler> previousErrorHandler{nullptr};
// Frames open and close on the user-interface thread only.
constinit size_t watchedCount = 0;
static_assert(std::is_trivially_destructible_v<WatchedDisplay>);

int onXError(Display* display, XErrorEvent* event)
{
    for (WatchedDisplay& watched : watchedDisplays)
    {
        if (watched.display.load() == display)
        {
            ++watched.errors;
            return 0;
        }
    }
    const XErrorHandler previous = previousErrorHandler.load();
    return previous ? previous(display, event) : 0;
}

// Null when kMaxOpenFrames frames are open already.
WatchedDisplay* watchErrors(Display* display)
{
    for (WatchedDisplay& watched : watchedDisplays)
    {
        Display* none = nullptr;
        if (!watched.display.compare_exchange_strong(none, display))
            continue;
        watched.errors = 0;
        if (watchedCount++ == 0)
            previousErrorHandler = XSetErrorHandler(onXError);
        return &watched;
    }
    return nullptr;
}

void unwatchErrors(WatchedDisplay* watched)
{
    watched->display = nullptr;
    if (--watchedCount > 0)
        return;
    // Put the earlier handler back, unless someone replaced ours meanwhile.
    XErrorHandler current = XSetErrorHandler(previousErrorHandler.load());
    if (current != onXError)
        XSetErrorHandler(current);
    previousErrorHandler = nullptr;
}

// The XEmbed protocol's numbers (version 0).
constexpr long kXEmbedVersion = 0;
constexpr long kXEmbedMapped = 1 << 0;
enum XEmbedMessage : long
{
    kXEmbedEmbeddedNotify = 0,
    kXEmbedWindowActivate = 1,
    kXEmbedWindowDeactivate = 2,
    kXEmbedRequestFocus = 3,
    kXEmbedFocusIn = 4,
    kXEmbedFocusOut = 5,
    kXEmbedFocusNext = 6,
    kXEmbedFocusPrev = 7,
};

int32_t modifierButtons(unsigned int state)
{
    int32_t buttons = 0;
    if (state & ShiftMask)
        buttons |= kShift;
    if (state & ControlMask)
        buttons |= kControl;
    if (state & Mod1Mask)
        buttons |= kAlt;
    return buttons;
}

int32_t heldButtons(unsigned int state)
{
    int32_t buttons = modifierButtons(state);
    if (state & Button1Mask)
        buttons |= kLButton;
    if (state & Button2Mask)
        buttons |= kMButton;
    if (state & Button3Mask)
        buttons |= kRButton;
    return buttons;
}

int32_t buttonFlag(unsigned int button)
{
    switch (button)
    {
    case Button1:
        return kLButton;
    case Button2:
        return kMButton;
    case Button3:
        return kRButton;
    default:
        return 0;
    }
}

VstKeyCode translateKey(XKeyEvent& event)
{
    char buffer[16];
    KeySym keysym = 0;
    XLookupString(&event, buffer, sizeof buffer, &keysym, nullptr);
    VstKeyCode key;
    if (event.state & ShiftMask)
        key.modifier |= MODIFIER_SHIFT;
    if (event.state & ControlMask)
        key.modifier |= MODIFIER_CONTROL;
    if (event.state & Mod1Mask)
        key.modifier |= MODIFIER_ALTERNATE;
    switch (keysym)
    {
    case XK_BackSpace:
        key.virt = VKEY_BACK;
        break;
    case XK_Return:
        key.virt = VKEY_RETURN;
        break;
    case XK_KP_Enter:
        key.virt = VKEY_ENTER;
        break;
    case XK_Escape:
        key.virt = VKEY_ESCAPE;
        break;
    case XK_Up:
        key.virt = VKEY_UP;
        break;
    case XK_Down:
        key.virt = VKEY_DOWN;
        break;
    default:
        // Latin-1 keysyms are their code points; the others carry theirs
        // below the 0x01000000 marker.
        if (keysym >= 0x20 && keysym <= 0xff)
            key.character = static_cast<int32_t>(keysym);
        else if ((keysym & 0xff000000) == 0x01000000)
            key.character = static_cast<int32_t>(keysym & 0x00ffffff);
        break;
    }
    return key;
}

Steinberg::Linux::IRunLoop* queryRunLoop(Steinberg::IPlugFrame* hostFrame)
{
    if (!hostFrame)
        return nullptr;
    Steinberg::Linux::IRunLoop* runLoop = nullptr;
    if (hostFrame->queryInterface(Steinberg::Linux::IRunLoop::iid,
                                  reinterpret_cast<void**>(&runLoop)) != Steinberg::kResultOk)
        return nullptr;
    return runLoop;
}
} // namespace

// One handler registered with the host's run loop. A host may end the process
// with exit() while the editor is attached, destroy its run loop among its
// static objects and only then detach the editor from an exit handler. So
// every registration is also kept in a list without a destructor, and an exit
// handler of ours undoes the registrations still listed. It is registered
// with the first registration, after the host's run loop was made, and so
// runs before that run loop is destroyed; the editor's own teardown later
// finds nothing left to undo and leaves the run loop alone.
class RunLoopRegistration
{
public:
    // Null when the run loop refuses the handler.
    static std::unique_ptr<RunLoopRegistration> forEvents(Steinberg::Linux::IRunLoop* runLoop,
                                                          Steinberg::Linux::IEventHandler* handler,
                                                          Steinberg::Linux::FileDescriptor fd)
    {
        if (runLoop->registerEventHandler(handler, fd) != Steinberg::kResultOk)
            return nullptr;
        return std::unique_ptr<RunLoopRegistration>(
            new RunLoopRegistration(runLoop, handler, nullptr));
    }
    static std::unique_ptr<RunLoopRegistration>
    forTimer(Steinberg::Linux::IRunLoop* runLoop, Steinberg::Linux::ITimerHandler* handler,
             Steinberg::Linux::TimerInterval milliseconds)
    {
        if (runLoop->registerTimer(handler, milliseconds) != Steinberg::kResultOk)
            return nullptr;
        return std::unique_ptr<RunLoopRegistration>(
            new RunLoopRegistration(runLoop, nullptr, handler));
    }
    ~RunLoopRegistration() { undo(); }
    RunLoopRegistration(const RunLoopRegistration&) = delete;
    RunLoopRegistration& operator=(const RunLoopRegistration&) = delete;

    // Unregisters the handler once; later calls do nothing.
    void undo()
    {
        if (!runLoop)
            return;
        if (eventHandler)
            runLoop->unregisterEventHandler(eventHandler);
        else
            runLoop->unregisterTimer(timerHandler);
        runLoop->release();
        runLoop = nullptr;
        (previous ? previous->next : first) = next;
        if (next)
            next->previous = previous;
    }

private:
    RunLoopRegistration(Steinberg::Linux::IRunLoop* runLoop,
                        Steinberg::Linux::IEventHandler* eventHandler,
                        Steinberg::Linux::ITimerHandler* timerHandler)
        : runLoop(runLoop), eventHandler(eventHandler), timerHandler(timerHandler), next(first)
    {
        runLoop->addRef();
        if (next)
            next->previous = this;
        first = this;
        if (!exitHandlerInstalled)
            exitHandlerInstalled = std::atexit(undoAllAtExit) == 0;
    }

    static void undoAllAtExit()
    {
        while (first)
            first->undo();
    }

    // Plain pointers and a flag: nothing for the exit to destroy.
    static constinit inline RunLoopRegistration* first = nullptr;
    static constinit inline bool exitHandlerInstalled = false;

    Steinberg::Linux::IRunLoop* runLoop;
    Steinberg::Linux::IEventHandler* eventHandler;
    Steinberg::Linux::ITimerHandler* timerHandler;
    RunLoopRegistration* previous = nullptr;
    RunLoopRegistration* next;
};

// Called by the run loop when the X connection has data. It holds a
// reference to itself while it works: handling an event may destroy the
// frame, which detaches the handler, and the loop stops there.
class EventHandler : public Steinberg::Linux::IEventHandler
{
public:
    explicit EventHandler(Frame* frame) : frame(frame) { FUNKNOWN_CTOR }
    virtual ~EventHandler() = default;

    void detach() { frame = nullptr; }
    void pump(bool readConnection)
    {
        addRef();
        while (frame && frame->hasQueuedEvent(readConnection))
            frame->dispatchNextEvent();
        if (frame)
        {
            frame->showUnlessEmbedded();
            frame->paint();
        }
        release();
    }
    void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor) override { pump(true); }

    DECLARE_FUNKNOWN_METHODS

private:
    Frame* frame;
};
IMPLEMENT_FUNKNOWN_METHODS(EventHandler, Steinberg::Linux::IEventHandler,
                           Steinberg::Linux::IEventHandler::iid)

// Called by the run loop when the timer is due. Stopping keeps the callback
// alive until a tick in progress is over.
class TimerHandler : public Steinberg::Linux::ITimerHandler
{
public:
    explicit TimerHandler(std::function<void()> onFire) : onFire(std::move(onFire))
    {
        FUNKNOWN_CTOR
    }
    virtual ~TimerHandler() = default;

    void stop() { active = false; }
    void PLUGIN_API onTimer() override
    {
        if (!active)
            return;
        addRef();
        onFire();
        release();
    }

    DECLARE_FUNKNOWN_METHODS

private:
    std::function<void()> onFire;
    bool active = true;
};
IMPLEMENT_FUNKNOWN_METHODS(TimerHandler, Steinberg::Linux::ITimerHandler,
                           Steinberg::Linux::ITimerHandler::iid)

Frame::Frame(IPlatformFrameCallback* callback, const CRect& size) : callback(callback), size(size)
{
}

std::unique_ptr<Frame> Frame::create(IPlatformFrameCallback* callback, const CRect& size,
                                     ::Window parent, Steinberg::Linux::IRunLoop* runLoop)
{
    std::unique_ptr<Frame> frame(new Frame(callback, size));
    frame->display = XOpenDisplay(nullptr);
    if (!frame->display)
        return nullptr;
    Display* display = frame->display;
    frame->errors = watchErrors(display);
    if (!frame->errors)
        return nullptr;
    frame->parent = parent;

    const auto width = static_cast<unsigned int>(std::max<CCoord>(1, size.getWidth()));
    const auto height = static_cast<unsigned int>(std::max<CCoord>(1, size.getHeight()));
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            KeyPressMask | KeyReleaseMask | StructureNotifyMask;
    frame->window =
        XCreateWindow(display, parent, 0, 0, width, height, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
    // The window stays unmapped: an XEmbed embedder reads the mapped flag and
    // maps it, and a host that checks finds it not yet mapped. Hosts without
    // XEmbed get it mapped by showUnlessEmbedded.
    frame->xembedAtom = XInternAtom(display, "_XEMBED", False);
    const Atom xembedInfo = XInternAtom(display, "_XEMBED_INFO", False);
    const long info[2] = {kXEmbedVersion, kXEmbedMapped};
    XChangeProperty(display, frame->window, xembedInfo, xembedInfo, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(info), 2);
    XSync(display, False);
    XWindowAttributes windowAttributes;
    if (frame->errors->errors > 0 ||
        !XGetWindowAttributes(display, frame->window, &windowAttributes))
        return nullptr;
    frame->windowSurface =
        cairo_xlib_surface_create(display, frame->window, windowAttributes.visual,
                                  static_cast<int>(width), static_cast<int>(height));

    frame->eventHandler = new EventHandler(frame.get());
    frame->registration =
        RunLoopRegistration::forEvents(runLoop, frame->eventHandler, ConnectionNumber(display));
    if (!frame->registration)
        return nullptr;
    frame->dirty = CRect(0, 0, size.getWidth(), size.getHeight());

    // A message to ourselves: the run loop calls the handler as soon as the
    // host is back in its loop, after an embedder has had its turn to map.
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = frame->window;
    wake.xclient.format = 32;
    XSendEvent(display, frame->window, False, NoEventMask, &wake);
    XFlush(display);
    return frame;
}

Frame::~Frame()
{
    registration.reset();
    if (eventHandler)
    {
        eventHandler->detach();
        eventHandler->release();
    }
    backBuffer.reset();
    if (windowSurface)
    {
        // cairo keeps per-connection caches in its device; finish it while the
        // connection is still open.
        cairo_device_t* device = cairo_device_reference(cairo_surface_get_device(windowSurface));
        cairo_surface_destroy(windowSurface);
        if (device)
        {
            cairo_device_finish(device);
            cairo_device_destroy(device);
        }
    }
    if (display)
    {
        if (window)
            XDestroyWindow(display, window);
        XSync(display, False);
        if (errors)
            unwatchErrors(errors);
        XCloseDisplay(display);
    }
}

void Frame::invalidRect(const CRect& rect)
{
    dirty.unite(rect);
}

void Frame::setSize(const CRect& newSize)
{
    size = newSize;
    const int width = std::max(1, static_cast<int>(size.getWidth()));
    const int height = std::max(1, static_cast<int>(size.getHeight()));
    if (window)
    {
        XResizeWindow(display, window, static_cast<unsigned int>(width),
                      static_cast<unsigned int>(height));
        cairo_xlib_surface_set_size(windowSurface, width, height);
    }
    backBuffer.reset();
    dirty = CRect(0, 0, size.getWidth(), size.getHeight());
}

void Frame::update()
{
    eventHandler->pump(false);
}

bool Frame::hasQueuedEvent(bool readConnection)
{
    return (readConnection ? XPending(display) : XEventsQueued(display, QueuedAlready)) > 0;
}

void Frame::dispatchNextEvent()
{
    XEvent event;
    XNextEvent(display, &event);
    if (event.xany.window != window)
        return;
    switch (event.type)
    {
    case Expose:
        dirty.unite(CRect(event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                          event.xexpose.y + event.xexpose.height));
        break;
    case ButtonPress:
    {
        const XButtonEvent& press = event.xbutton;
        // A click is where a plug-in asks its embedder for the keyboard.
        if (embedder && !xembedFocused)
            sendToEmbedder(press.time, kXEmbedRequestFocus);
        CPoint where(press.x, press.y);
        const CButtonState modifiers(modifierButtons(press.state));
        if (press.button >= 4 && press.button <= 7)
        {
            // Buttons 4 to 7 are the wheel: up, down, left, right.
            const CMouseWheelAxis axis = press.button <= 5 ? kMouseWheelAxisY : kMouseWheelAxisX;
            const float distance = (press.button == 4 || press.button == 7) ? 1.f : -1.f;
            callback->platformOnMouseWheel(where, axis, distance, modifiers);
            break;
        }
        callback->platformOnMouseDown(
            where, CButtonState(heldButtons(press.state) | buttonFlag(press.button)));
        break;
    }
    case ButtonRelease:
    {
        const XButtonEvent& release = event.xbutton;
        if (buttonFlag(release.button) == 0)
            break;
        CPoint where(release.x, release.y);
        callback->platformOnMouseUp(
            where, CButtonState(modifierButtons(release.state) | buttonFlag(release.button)));
        break;
    }
    case MotionNotify:
    {
        // Only the latest of a run of moves matters.
        XEvent next;
        while (XCheckTypedWindowEvent(display, window, MotionNotify, &next))
            event = next;
        CPoint where(event.xmotion.x, event.xmotion.y);
        callback->platformOnMouseMoved(where, CButtonState(heldButtons(event.xmotion.state)));
        break;
    }
    case KeyPress:
    {
        VstKeyCode key = translateKey(event.xkey);
        if (callback->platformOnKeyDown(key) || !embedder)
            break;
        // The editor has no focus chain of its own: Tab hands the keyboard
        // back to the host's, forwards or (with Shift) backwards.
        const KeySym keysym = XLookupKeysym(&event.xkey, 0);
        if (keysym == XK_Tab || keysym == XK_ISO_Left_Tab)
            sendToEmbedder(event.xkey.time,
                           (event.xkey.state & ShiftMask) || keysym == XK_ISO_Left_Tab
                               ? kXEmbedFocusPrev
                               : kXEmbedFocusNext);
        break;
    }
    case KeyRelease:
    {
        VstKeyCode key = translateKey(event.xkey);
        callback->platformOnKeyUp(key);
        break;
    }
    case ClientMessage:
        if (event.xclient.message_type == xembedAtom && event.xclient.format == 32)
            handleXEmbedMessage(event.xclient);
        break;
    case DestroyNotify:
        // The host destroyed its window, and ours with it: nothing is left to
        // draw on or to destroy.
        window = 0;
        break;
    default:
        break;
    }
}

void Frame::handleXEmbedMessage(const XClientMessageEvent& message)
{
    switch (message.data.l[1])
    {
    case kXEmbedEmbeddedNotify:
        // data1 names the embedder; an embedder may leave it out.
        embedder = message.data.l[3] ? static_cast<::Window>(message.data.l[3]) : parent;
        break;
    case kXEmbedWindowActivate:
        setKeyboardFocus(xembedFocused, true);
        break;
    case kXEmbedWindowDeactivate:
        setKeyboardFocus(xembedFocused, false);
        break;
    case kXEmbedFocusIn:
        setKeyboardFocus(true, hostWindowActive);
        break;
    case kXEmbedFocusOut:
        setKeyboardFocus(false, hostWindowActive);
        break;
    default:
        // Modality and accelerators: the editor uses neither.
        break;
    }
}

void Frame::setKeyboardFocus(bool focused, bool windowActive)
{
    const bool had = xembedFocused && hostWindowActive;
    xembedFocused = focused;
    hostWindowActive = windowActive;
    const bool has = xembedFocused && hostWindowActive;
    if (has != had)
        callback->platformOnActivate(has);
}

void Frame::sendToEmbedder(Time time, long message)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = embedder;
    event.xclient.message_type = xembedAtom;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(time);
    event.xclient.data.l[1] = message;
    XSendEvent(display, embedder, False, NoEventMask, &event);
    XFlush(display);
}

void Frame::showUnlessEmbedded()
{
    if (!showPending)
        return;
    showPending = false;
    if (!embedder && window)
    {
        XMapWindow(display, window);
        XFlush(display);
    }
}

void Frame::paint()
{
    CRect area(dirty);
    area.bound(CRect(0, 0, size.getWidth(), size.getHeight()));
    dirty = CRect();
    if (area.isEmpty() || !window)
        return;
    if (!backBuffer)
        backBuffer = std::make_unique<COffscreenContext>(static_cast<int32_t>(size.getWidth()),
                                                         static_cast<int32_t>(size.getHeight()));
    backBuffer->saveGlobalState();
    backBuffer->clipRect(area);
    backBuffer->setFillColor(kBlackCColor);
    backBuffer->drawRect(area, kDrawFilled);
    callback->platformDrawRect(backBuffer.get(), area);
    backBuffer->restoreGlobalState();

    cairo_surface_flush(backBuffer->getSurface());
    cairo_t* cr = cairo_create(windowSurface);
    cairo_rectangle(cr, area.left, area.top, area.getWidth(), area.getHeight());
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, backBuffer->getSurface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(windowSurface);
    XFlush(display);
}

Timer::Timer(TimerHandler* handler, std::unique_ptr<RunLoopRegistration> registration)
    : handler(handler), registration(std::move(registration))
{
}

std::unique_ptr<Timer> Timer::create(std::function<void()> onFire, uint32_t intervalMs,
                                     Steinberg::Linux::IRunLoop* runLoop)
{
    auto* handler = new TimerHandler(std::move(onFire));
    auto registration = RunLoopRegistration::forTimer(runLoop, handler, intervalMs);
    if (!registration)
    {
        handler->release();
        return nullptr;
    }
    return std::unique_ptr<Timer>(new Timer(handler, std::move(registration)));
}

Timer::~Timer()
{
    handler->stop();
    registration.reset();
    handler->release();
}

} // namespace X11

std::unique_ptr<IPlatformFrame> createPlatformFrame(IPlatformFrameCallback* callback,
                                                    const CRect& size, void* parent,
                                                    PlatformType type,
                                                    Steinberg::IPlugFrame* hostFrame)
{
    if (type != PlatformType::kX11EmbedWindowID && type != PlatformType::kDefaultNative)
        return nullptr;
    Steinberg::Linux::IRunLoop* runLoop = X11::queryRunLoop(hostFrame);
    if (!runLoop)
        return nullptr;
    auto frame = X11::Frame::create(
        callback, size, static_cast<::Window>(reinterpret_cast<uintptr_t>(parent)), runLoop);
    runLoop->release();
    return frame;
}

std::unique_ptr<IPlatformTimer> createPlatformTimer(std::function<void()> onFire,
                                                    uint32_t intervalMs,
                                                    Steinberg::IPlugFrame* hostFrame)
{
    Steinberg::Linux::IRunLoop* runLoop = X11::queryRunLoop(hostFrame);
    if (!runLoop)
        return nullptr;
    auto timer = X11::Timer::create(std::move(onFire), intervalMs, runLoop);
    runLoop->release();
    return timer;
}

} // namespace VSTGUI
