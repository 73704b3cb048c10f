// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Synthetic pointer and key input for the editor tests' X windows, sent the
// way a window manager forwards it: to the window itself, at its own
// coordinates.
#include <X11/Xlib.h>

namespace orvex::test
{

// A press or release (`type`) of `button` at (x, y); `state` holds the
// buttons and modifiers down before the event.
inline void sendButton(Display* display, Window window, int type, int x, int y, unsigned int state,
                       unsigned int button = Button1)
{
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.display = display;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.state = state;
    event.xbutton.button = button;
    event.xbutton.same_screen = True;
    XSendEvent(display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
               &event);
}

inline void sendMotion(Display* display, Window window, int x, int y,
                       unsigned int state = Button1Mask)
{
    XEvent event{};
    event.xmotion.type = MotionNotify;
    event.xmotion.display = display;
    event.xmotion.window = window;
    event.xmotion.root = DefaultRootWindow(display);
    event.xmotion.x = x;
    event.xmotion.y = y;
    event.xmotion.state = state;
    event.xmotion.same_screen = True;
    XSendEvent(display, window, False, PointerMotionMask, &event);
}

// A KeyPress or KeyRelease (`type`) of `key` with the modifiers in `state`.
inline void sendKey(Display* display, Window window, KeySym key, int type = KeyPress,
                    unsigned int state = 0)
{
    XEvent event{};
    event.xkey.type = type;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.state = state;
    event.xkey.keycode = XKeysymToKeycode(display, key);
    event.xkey.same_screen = True;
    XSendEvent(display, window, False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
}

} // namespace orvex::test
