// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/x11platform.h"

#include "gui/coffscreencontext.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <map>

namespace VSTGUI
{
namespace X11
{
namespace
{
// Xlib reports errors through one process-wide handler, and the default one
// ends the process. While a frame exists, errors on our own display
// connections are counted instead (a parent window that vanished must not
// take the host down); errors on other connections go to the handler that
// was there before.
std::map<Display*, int>& errorCounts()
{
    static std::map<Display*, int> counts;
    return counts;
}
XErrorHandler previousErrorHandler = nullptr;

int onXError(Display* display, XErrorEvent* event)
{
    if (auto found = errorCounts().find(display); found != errorCounts().end())
    {
        ++found->second;
        return 0;
    }
    return previousErrorHandler ? previousErrorHandler(display, event) : 0;
}

void watchErrors(Display* display)
{
    if (errorCounts().empty())
        previousErrorHandler = XSetErrorHandler(onXError);
    errorCounts()[display] = 0;
}

void unwatchErrors(Display* display)
{
    errorCounts().erase(display);
    if (!errorCounts().empty())
        return;
    // Put the earlier handler back, unless someone replaced ours meanwhile.
    XErrorHandler current = XSetErrorHandler(previousErrorHandler);
    if (current != onXError)
        XSetErrorHandler(current);
    previousErrorHandler = nullptr;
}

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
            frame->paint();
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
    explicit TimerHandler(std::function<void()> onFire) : onFire(std::move(onFire)) { FUNKNOWN_CTOR }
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

Frame::Frame(IPlatformFrameCallback* callback, const CRect& size) : callback(callback), size(size) {}

std::unique_ptr<Frame> Frame::create(IPlatformFrameCallback* callback, const CRect& size,
                                     ::Window parent, Steinberg::Linux::IRunLoop* runLoop)
{
    std::unique_ptr<Frame> frame(new Frame(callback, size));
    frame->display = XOpenDisplay(nullptr);
    if (!frame->display)
        return nullptr;
    Display* display = frame->display;
    watchErrors(display);

    const auto width = static_cast<unsigned int>(std::max<CCoord>(1, size.getWidth()));
    const auto height = static_cast<unsigned int>(std::max<CCoord>(1, size.getHeight()));
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | KeyPressMask | KeyReleaseMask;
    frame->window = XCreateWindow(display, parent, 0, 0, width, height, 0, CopyFromParent,
                                  InputOutput, CopyFromParent, CWBackPixmap | CWEventMask,
                                  &attributes);
    XMapWindow(display, frame->window);
    XSync(display, False);
    XWindowAttributes windowAttributes;
    if (errorCounts()[display] > 0 || !XGetWindowAttributes(display, frame->window, &windowAttributes))
        return nullptr;
    frame->windowSurface = cairo_xlib_surface_create(display, frame->window,
                                                     windowAttributes.visual, static_cast<int>(width),
                                                     static_cast<int>(height));

    runLoop->addRef();
    frame->runLoop = runLoop;
    frame->eventHandler = new EventHandler(frame.get());
    if (runLoop->registerEventHandler(frame->eventHandler, ConnectionNumber(display)) !=
        Steinberg::kResultOk)
        return nullptr;
    frame->dirty = CRect(0, 0, size.getWidth(), size.getHeight());
    return frame;
}

Frame::~Frame()
{
    if (eventHandler)
    {
        runLoop->unregisterEventHandler(eventHandler);
        eventHandler->detach();
        eventHandler->release();
    }
    if (runLoop)
        runLoop->release();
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
        unwatchErrors(display);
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
    XResizeWindow(display, window, static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    cairo_xlib_surface_set_size(windowSurface, width, height);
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
        callback->platformOnMouseDown(where, CButtonState(heldButtons(press.state) | buttonFlag(press.button)));
        break;
    }
    case ButtonRelease:
    {
        const XButtonEvent& release = event.xbutton;
        if (buttonFlag(release.button) == 0)
            break;
        CPoint where(release.x, release.y);
        callback->platformOnMouseUp(where, CButtonState(modifierButtons(release.state) |
                                                        buttonFlag(release.button)));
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
        callback->platformOnKeyDown(key);
        break;
    }
    case KeyRelease:
    {
        VstKeyCode key = translateKey(event.xkey);
        callback->platformOnKeyUp(key);
        break;
    }
    default:
        break;
    }
}

void Frame::paint()
{
    CRect area(dirty);
    area.bound(CRect(0, 0, size.getWidth(), size.getHeight()));
    dirty = CRect();
    if (area.isEmpty())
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

Timer::Timer(Steinberg::Linux::IRunLoop* runLoop, TimerHandler* handler)
    : runLoop(runLoop), handler(handler)
{
}

std::unique_ptr<Timer> Timer::create(std::function<void()> onFire, uint32_t intervalMs,
                                     Steinberg::Linux::IRunLoop* runLoop)
{
    auto* handler = new TimerHandler(std::move(onFire));
    if (runLoop->registerTimer(handler, intervalMs) != Steinberg::kResultOk)
    {
        handler->release();
        return nullptr;
    }
    runLoop->addRef();
    return std::unique_ptr<Timer>(new Timer(runLoop, handler));
}

Timer::~Timer()
{
    handler->stop();
    runLoop->unregisterTimer(handler);
    handler->release();
    runLoop->release();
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
    auto frame = X11::Frame::create(callback, size,
                                    static_cast<::Window>(reinterpret_cast<uintptr_t>(parent)), runLoop);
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
