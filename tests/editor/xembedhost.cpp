// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/editor/xembedhost.h"
#include "tests/x11input.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <thread>

using namespace Steinberg;

namespace
{
// Shared by every host in the process: countError increments it and each XEmbedHost constructor
// resets it to zero, so errors() counts from the latest host's construction.
int hostErrors = 0;

// Replacing Xlib's default handler, which exits the process, lets a test keep running after an X
// error so the error can be counted instead.
int countError(Display*, XErrorEvent*)
{
    ++hostErrors;
    return 0;
}
} // namespace

XEmbedHost::XEmbedHost(int width, int height)
{
    hostErrors = 0;
    // The handler that was active before is put back by the destructor.
    previousHandler = XSetErrorHandler(countError);
    // Under heavy load the virtual server has now and then refused a
    // connection right after another closed; a few tries ride that out.
    for (int attempt = 0; attempt < 20 && !display; ++attempt)
    {
        display = XOpenDisplay(nullptr);
        if (!display)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // With no display the host stays inert: embed answers "no display" and the destructor skips
    // the window teardown.
    if (!display)
        return;
    xembed = XInternAtom(display, "_XEMBED", False);
    xembedInfo = XInternAtom(display, "_XEMBED_INFO", False);
    // A borderless window of the requested size on the default root; SubstructureNotifyMask lets
    // the host see child windows made inside it, and XSync makes the window exist on the server
    // before a view is attached to it.
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0,
                                 static_cast<unsigned int>(width),
                                 static_cast<unsigned int>(height), 0, 0, 0);
    XSelectInput(display, window, SubstructureNotifyMask);
    XMapWindow(display, window);
    XSync(display, False);
}

XEmbedHost::~XEmbedHost()
{
    if (display)
    {
        destroyWindow();
        XCloseDisplay(display);
    }
    XSetErrorHandler(previousHandler);
}

int XEmbedHost::errors()
{
    return hostErrors;
}

std::string XEmbedHost::embed(IPlugView* view)
{
    if (!display)
        return "no display";
    view->setFrame(&plugFrame);
    // The view is handed the host window's XID as its parent, passed as a pointer-sized value as
    // the X11 embed platform type expects.
    if (view->attached(reinterpret_cast<void*>(window), kPlatformTypeX11EmbedWindowID) != kResultOk)
        return "the view refused the window";
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Exactly one child of the host window is accepted as the client; zero or several leave client
    // at 0, so embed fails and reports the count.
    XQueryTree(display, window, &root, &parent, &children, &count);
    if (children)
    {
        client = count == 1 ? children[0] : 0;
        XFree(children);
    }
    if (!client)
        return "the view made " + std::to_string(count) + " child windows, not one";

    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Reads at most two 32-bit items of type _XEMBED_INFO without deleting the property; Xlib
    // returns format-32 data as an array of long, hence the long casts below.
    if (XGetWindowProperty(display, client, xembedInfo, 0, 2, False, xembedInfo, &type, &format,
                           &items, &remaining, &data) != Success ||
        !data)
        return "no _XEMBED_INFO";
    const long version = reinterpret_cast<long*>(data)[0];
    // With only one item the flags read as -1; the shape check below rejects that case anyway
    // because items must be exactly 2.
    const long flags = items >= 2 ? reinterpret_cast<long*>(data)[1] : -1;
    XFree(data);
    // A nonzero remaining count means the property holds more than two items.
    if (type != xembedInfo || format != 32 || items != 2 || remaining != 0)
        return "_XEMBED_INFO is not two CARD32";
    // Only version 0 is accepted, and bit 0 is the only flag allowed; flags 3 fails because 3 & ~1
    // is 2.
    if (version != 0 || (flags & ~1L) != 0)
        return "_XEMBED_INFO holds version " + std::to_string(version) + ", flags " +
               std::to_string(flags);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, client, &attributes);
    // Mapping is the embedder's job here, so a client that mapped itself is refused.
    if (attributes.map_state != IsUnmapped)
        return "the client window is already mapped";

    // Bit 0 of the flags asks the embedder to map the client, which the lines below do after the
    // notify; l[2] stays 0 from the zero-initialised event, l[3] names the embedder window and
    // l[4] the protocol version.
    XSelectInput(display, client, PropertyChangeMask);
    XEvent notify{};
    notify.xclient.type = ClientMessage;
    notify.xclient.window = client;
    notify.xclient.message_type = xembed;
    notify.xclient.format = 32;
    notify.xclient.data.l[0] = CurrentTime;
    notify.xclient.data.l[1] = kEmbeddedNotify;
    notify.xclient.data.l[3] = static_cast<long>(window);
    notify.xclient.data.l[4] = 0;
    XSendEvent(display, client, False, NoEventMask, &notify);
    if (flags & 1)
        XMapWindow(display, client);
    // XSync makes the notify and the map reach the server before embed reports success.
    XSync(display, False);
    return {};
}

// The detail travels in l[2], for example kFocusIn with kFocusFirst; XFlush sends the event
// without waiting for a reply.
void XEmbedHost::send(Message message, long detail)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = client;
    event.xclient.message_type = xembed;
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = message;
    event.xclient.data.l[2] = detail;
    XSendEvent(display, client, False, NoEventMask, &event);
    XFlush(display);
}

// Each pass drains the host connection's queued events, keeping only the opcode in l[1] of XEmbed
// client messages, then asks done, then runs the view's loop for 5 ms. done is therefore polled
// about every 5 ms. After the deadline it is asked once more, so a condition met in the last slice
// still counts. An empty done runs the full limit and returns false.
bool XEmbedHost::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end)
    {
        while (XPending(display) > 0)
        {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == xembed)
                messages.push_back(event.xclient.data.l[1]);
        }
        if (done && done())
            return true;
        // The view's timers and file descriptors are served only inside this call.
        runLoop.runFor(std::chrono::milliseconds(5));
    }
    return done && done();
}

void XEmbedHost::runFor(std::chrono::milliseconds duration)
{
    runUntil({}, duration);
}

void XEmbedHost::click(int x, int y)
{
    // The press carries state 0 and the release carries Button1Mask, because the button is
    // reported as held at release time.
    orvex::test::sendButton(display, client, ButtonPress, x, y, 0);
    orvex::test::sendButton(display, client, ButtonRelease, x, y, Button1Mask);
    XFlush(display);
}

void XEmbedHost::typeKey(unsigned long keysym, unsigned int state)
{
    orvex::test::sendKey(display, client, keysym, KeyPress, state);
    orvex::test::sendKey(display, client, keysym, KeyRelease, state);
    XFlush(display);
}

void XEmbedHost::typeText(const std::string& text)
{
    // Each byte is used directly as a keysym, which for printable ASCII equals the Latin-1 keysym;
    // only '\r' is mapped, to Return.
    for (char c : text)
        typeKey(c == '\r' ? XK_Return : static_cast<unsigned long>(static_cast<unsigned char>(c)));
}

bool XEmbedHost::clientViewable()
{
    XWindowAttributes attributes;
    // IsViewable requires the client and all its ancestors to be mapped; a failing
    // XGetWindowAttributes returns 0 and the method answers false.
    return client && XGetWindowAttributes(display, client, &attributes) &&
           attributes.map_state == IsViewable;
}

unsigned long XEmbedHost::pixel(int x, int y)
{
    // Reads a single pixel. ~0ul marks failure and cannot be confused with a real value, because
    // the mask below keeps only the low 24 bits.
    XImage* image = XGetImage(display, client, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return ~0ul;
    const unsigned long value = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return value;
}

// Destroying the host window also destroys the client inside it, so both ids are cleared; with
// window at 0, a later call such as the destructor's does nothing.
void XEmbedHost::destroyWindow()
{
    if (!window)
        return;
    XDestroyWindow(display, window);
    XSync(display, False);
    window = 0;
    client = 0;
}
