// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/editor/xvfbsession.h"

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// A host that embeds a plug-in view as the strict XEmbed hosts do: a top-level
// window of its own, the view attached to it, the plug-in's child window
// refused unless it carries a well-formed _XEMBED_INFO and is not mapped yet,
// then XEMBED_EMBEDDED_NOTIFY and a map as the info's flags ask. It forwards
// keys as an embedder does and records the XEmbed messages the client sends.
// Its X error handler, installed before the view's, counts every error that
// reaches it. Runs on a display that is already set up (XvfbSession).
class XEmbedHost
{
public:
    // The protocol's message numbers (version 0).
    enum Message : long
    {
        kEmbeddedNotify = 0,
        kWindowActivate = 1,
        kWindowDeactivate = 2,
        kRequestFocus = 3,
        kFocusIn = 4,
        kFocusOut = 5,
        kFocusNext = 6,
        kFocusPrev = 7,
    };
    enum FocusDetail : long
    {
        kFocusCurrent = 0,
        kFocusFirst = 1,
    };

    XEmbedHost(int width, int height);
    ~XEmbedHost();
    XEmbedHost(const XEmbedHost&) = delete;
    XEmbedHost& operator=(const XEmbedHost&) = delete;

    // Attaches the view and embeds its window; empty when all went by the
    // protocol, else what did not.
    std::string embed(Steinberg::IPlugView* view);
    // Runs the run loop and reads the host's own events until `done` answers
    // true or the time is up; answers `done`'s last word.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(3));
    void runFor(std::chrono::milliseconds duration);

    void send(Message message, long detail = 0);
    // A click, as the server delivers it to the client window.
    void click(int x, int y);
    // A key press and release forwarded to the client, as an embedder
    // forwards the keys its focused socket gets.
    void typeKey(unsigned long keysym, unsigned int state = 0);
    void typeText(const std::string& text);
    bool clientViewable();
    // The client window's pixel, as 0xRRGGBB.
    unsigned long pixel(int x, int y);
    void destroyWindow();

    // The XEmbed messages the client sent the host, in order.
    const std::vector<long>& received() const { return messages; }
    // X errors that reached the host's handler since this host was made.
    static int errors();

    TestRunLoop runLoop;
    TestPlugFrame plugFrame{runLoop};
    Display* display = nullptr;
    Window window = 0;
    Window client = 0;

private:
    XErrorHandler previousHandler = nullptr;
    Atom xembed = None;
    Atom xembedInfo = None;
    std::vector<long> messages;
};
