// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cbuttonstate.h"
#include "gui/crect.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Steinberg
{
class IPlugFrame;
}

namespace VSTGUI
{

class CDrawContext;

// Kinds of parent window; this build supports the X11 embedding only.
enum class PlatformType : int32_t
{
    kHWND,
    kWindowRef,
    kNSView,
    kUIView,
    kHWNDTopLevel,
    kX11EmbedWindowID,
    kDefaultNative,
};

// What a platform window reports to the frame that owns it.
class IPlatformFrameCallback
{
public:
    virtual ~IPlatformFrameCallback() = default;
    virtual void platformDrawRect(CDrawContext* context, const CRect& rect) = 0;
    virtual CMouseEventResult platformOnMouseDown(CPoint& where, const CButtonState& buttons) = 0;
    virtual CMouseEventResult platformOnMouseUp(CPoint& where, const CButtonState& buttons) = 0;
    virtual CMouseEventResult platformOnMouseMoved(CPoint& where, const CButtonState& buttons) = 0;
    virtual bool platformOnMouseWheel(const CPoint& where, const CMouseWheelAxis& axis,
                                      const float& distance, const CButtonState& buttons) = 0;
    virtual bool platformOnKeyDown(VstKeyCode& key) = 0;
    virtual bool platformOnKeyUp(VstKeyCode& key) = 0;
    // The keyboard focus came to the window (true) or went elsewhere (false).
    virtual void platformOnActivate(bool state) = 0;
};

// A frame's window inside the host's window.
class IPlatformFrame
{
public:
    virtual ~IPlatformFrame() = default;
    // Marks `rect` (frame coordinates) for the next update.
    virtual void invalidRect(const CRect& rect) = 0;
    virtual void setSize(const CRect& size) = 0;
    // Paints everything marked so far.
    virtual void update() = 0;
};

// A repeating timer driven by the host's event loop.
class IPlatformTimer
{
public:
    virtual ~IPlatformTimer() = default;
};

// Implemented once per platform (x11platform.cpp). Both answer null when the
// window or timer cannot be made: a parent of an unsupported type, no
// display, or a host frame without an event loop.
std::unique_ptr<IPlatformFrame> createPlatformFrame(IPlatformFrameCallback* callback,
                                                    const CRect& size, void* parent,
                                                    PlatformType type,
                                                    Steinberg::IPlugFrame* hostFrame);
std::unique_ptr<IPlatformTimer> createPlatformTimer(std::function<void()> onFire,
                                                    uint32_t intervalMs,
                                                    Steinberg::IPlugFrame* hostFrame);

} // namespace VSTGUI
