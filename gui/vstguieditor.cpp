// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/vstguieditor.h"

#include "gui/cframe.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Steinberg::Vst
{
namespace
{
// The host's virtual key codes and modifiers for onKeyDown and onKeyUp, as
// the VST 3 interfaces number them (this copy of the SDK lacks their header).
enum HostKey : int16
{
    KEY_BACK = 1,
    KEY_RETURN = 4,
    KEY_ESCAPE = 6,
    KEY_UP = 12,
    KEY_DOWN = 14,
    KEY_ENTER = 19,
};
enum HostModifier : int16
{
    kShiftKey = 1 << 0,
    kAlternateKey = 1 << 1,
    kCommandKey = 1 << 2,
};

// Keys in the switch become virtual codes with no character. Any other key code passes `key`
// through as the character. The host's command modifier becomes MODIFIER_CONTROL, not a modifier
// of its own.
VSTGUI::VstKeyCode translateKey(char16 key, int16 keyCode, int16 modifiers)
{
    VSTGUI::VstKeyCode code;
    switch (keyCode)
    {
    case KEY_BACK:
        code.virt = VSTGUI::VKEY_BACK;
        break;
    case KEY_RETURN:
        code.virt = VSTGUI::VKEY_RETURN;
        break;
    case KEY_ENTER:
        code.virt = VSTGUI::VKEY_ENTER;
        break;
    case KEY_ESCAPE:
        code.virt = VSTGUI::VKEY_ESCAPE;
        break;
    case KEY_UP:
        code.virt = VSTGUI::VKEY_UP;
        break;
    case KEY_DOWN:
        code.virt = VSTGUI::VKEY_DOWN;
        break;
    default:
        code.character = key;
        break;
    }
    if (modifiers & kShiftKey)
        code.modifier |= VSTGUI::MODIFIER_SHIFT;
    if (modifiers & kAlternateKey)
        code.modifier |= VSTGUI::MODIFIER_ALTERNATE;
    if (modifiers & kCommandKey)
        code.modifier |= VSTGUI::MODIFIER_CONTROL;
    return code;
}
} // namespace

VSTGUIEditor::VSTGUIEditor(void* controller, ViewRect* size)
    : EditorView(static_cast<EditController*>(controller), size)
{
}

VSTGUIEditor::~VSTGUIEditor()
{
    if (timer)
        timer->forget();
}

// The first call creates the timer with this editor as its receiver, and later calls only change
// its interval. Creating the timer does not start it; attached starts it.
void VSTGUIEditor::setIdleRate(int32 milliseconds)
{
    idleRate = milliseconds;
    if (!timer)
        timer = new VSTGUI::CVSTGUITimer(this, static_cast<uint32_t>(milliseconds));
    else
        timer->setFireTime(static_cast<uint32_t>(milliseconds));
}

VSTGUI::CMessageResult VSTGUIEditor::notify(VSTGUI::CBaseObject*, VSTGUI::IdStringPtr message)
{
    // Only timer ticks are handled, and a tick before the frame exists or after it is gone does
    // nothing.
    if (message == VSTGUI::CVSTGUITimer::kMsgTimer)
    {
        if (frame)
            frame->idle();
        return VSTGUI::kMessageNotified;
    }
    return VSTGUI::kMessageUnknown;
}

bool VSTGUIEditor::beforeSizeChange(const VSTGUI::CRect& newSize, const VSTGUI::CRect&)
{
    // Without asking anyone, the frame may take the size when the host itself drives the resize
    // through onSize, or when there is no host frame to ask.
    if (resizingFromHost || !plugFrame || !isAttached())
        return true;
    // The host sees the zoomed size.
    const double zoom = frame ? frame->getZoom() : 1.0;
    // For example, a 400 by 300 request at zoom 1.5 asks the host for 600 by 450. If the host
    // refuses, false keeps the frame at its old size.
    ViewRect rect(0, 0, static_cast<int32>(std::lround(newSize.getWidth() * zoom)),
                  static_cast<int32>(std::lround(newSize.getHeight() * zoom)));
    if (plugFrame->resizeView(this, &rect) != kResultTrue)
        return false;
    setRect(rect);
    return true;
}

tresult PLUGIN_API VSTGUIEditor::isPlatformTypeSupported(FIDString type)
{
    return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue
                                                                         : kResultFalse;
}

tresult PLUGIN_API VSTGUIEditor::attached(void* parent, FIDString type)
{
    // A second attach, a null parent or a type other than an X11 window ID is refused before
    // anything is built.
    if (isPlatformTypeSupported(type) != kResultTrue || !parent || isAttached())
        return kResultFalse;
    if (!open(parent, VSTGUI::PlatformType::kX11EmbedWindowID))
        return kResultFalse;
    if (frame)
    {
        // The view rectangle follows the frame's device size, so the host is told zoomed pixels.
        const VSTGUI::CRect device = frame->getDeviceSize();
        setRect(ViewRect(0, 0, static_cast<int32>(device.getWidth()),
                         static_cast<int32>(device.getHeight())));
    }
    // A timer that cannot start on the host's run loop fails the whole attach, and the frame is
    // closed again so nothing is left half open.
    if (timer && !timer->start(plugFrame))
    {
        close();
        return kResultFalse;
    }
    // The base class hears of the attach only after every step above has worked.
    return EditorView::attached(parent, type);
}

tresult PLUGIN_API VSTGUIEditor::removed()
{
    // The timer stops before the frame closes, so no tick asks a closing frame to idle.
    if (timer)
        timer->stop();
    close();
    return EditorView::removed();
}

tresult PLUGIN_API VSTGUIEditor::onKeyDown(char16 key, int16 keyCode, int16 modifiers)
{
    if (!frame)
        return kResultFalse;
    VSTGUI::VstKeyCode code = translateKey(key, keyCode, modifiers);
    // Only a result of 1 from the frame counts as handled. Anything else lets the host handle the
    // key.
    return frame->onKeyDown(code) == 1 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API VSTGUIEditor::onKeyUp(char16 key, int16 keyCode, int16 modifiers)
{
    if (!frame)
        return kResultFalse;
    VSTGUI::VstKeyCode code = translateKey(key, keyCode, modifiers);
    return frame->onKeyUp(code) == 1 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API VSTGUIEditor::onWheel(float distance)
{
    if (!frame)
        return kResultFalse;
    // The host gives only a distance, so the wheel goes to the current mouse position on the
    // vertical axis with no buttons held.
    return frame->onWheel(frame->getCurrentMouseLocation(), VSTGUI::kMouseWheelAxisY, distance,
                          VSTGUI::CButtonState())
               ? kResultTrue
               : kResultFalse;
}

tresult PLUGIN_API VSTGUIEditor::onSize(ViewRect* newSize)
{
    // A rectangle whose size is negative or does not fit an int32 is no size.
    if (!newSize || newSize->right < newSize->left || newSize->bottom < newSize->top ||
        int64_t(newSize->right) - newSize->left > INT32_MAX ||
        int64_t(newSize->bottom) - newSize->top > INT32_MAX)
        return kInvalidArgument;
    if (frame)
    {
        // Keeps beforeSizeChange from asking the host for the size it is already setting. For
        // example, 600 by 450 at zoom 1.5 gives the frame 400 by 300.
        resizingFromHost = true;
        // The host's size is in device pixels; the frame's in view units.
        frame->setSize(std::round(newSize->getWidth() / frame->getZoom()),
                       std::round(newSize->getHeight() / frame->getZoom()));
        resizingFromHost = false;
    }
    // Reached even without a frame, so the base class still receives the size.
    return EditorView::onSize(newSize);
}

} // namespace Steinberg::Vst
