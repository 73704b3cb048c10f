// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cviewcontainer.h"
#include "gui/iplatformframe.h"

#include <memory>
#include <vector>

namespace VSTGUI
{

class CFrame;
class COffscreenContext;
class VSTGUIEditorInterface;

// Sees mouse clicks before the views do.
class IMouseObserver
{
public:
    virtual ~IMouseObserver() = default;
    // A result other than kMouseEventNotHandled keeps the click from the views.
    virtual CMouseEventResult onMouseDown(CFrame* frame, const CPoint& where,
                                          const CButtonState& buttons) = 0;
};

// Hears of every view that leaves the frame, before it goes.
class IViewRemovedObserver
{
public:
    virtual ~IViewRemovedObserver() = default;
    virtual void onViewRemoved(CFrame* frame, CView* view) = 0;
};

// The root of a view tree. It owns the platform window while open, routes
// mouse and keyboard events (to a modal view first, keys to the focus view),
// collects invalidated areas and paints them when idle. Without a window it
// still builds, lays out and renders off-screen.
//
// A zoom factor scales the whole tree: views keep their own coordinates and
// sizes, the window and the pictures have the zoomed size, drawing goes
// through a scaled context (so lines and text stay sharp), and mouse
// positions are scaled back before any view sees them.
class CFrame : public CViewContainer, public IPlatformFrameCallback
{
public:
    CFrame(const CRect& size, VSTGUIEditorInterface* editor);
    ~CFrame() override;

    // Opens a window inside `parent`; the host frame supplies the event loop.
    bool open(void* parent, PlatformType type = PlatformType::kDefaultNative,
              Steinberg::IPlugFrame* hostFrame = nullptr);
    // Closes the window, removes every view and gives up the creator's reference.
    void close();
    bool isOpen() const { return platformFrame != nullptr; }

    VSTGUIEditorInterface* getEditor() const { return editor; }
    int32_t getKnobMode() const;
    // Resizes the frame (in view coordinates) if the editor agrees.
    bool setSize(CCoord width, CCoord height);
    // Device pixels per view unit; false, and nothing changed, for a factor
    // that is not a positive finite number. The editor that owns the frame
    // decides the zoom, so no size check is asked of it.
    bool setZoom(double factor);
    double getZoom() const { return zoom; }
    // The frame's size in device pixels at its zoom, whole pixels.
    CRect getDeviceSize() const;
    // Paints what was invalidated since the last paint.
    void idle();

    void setFocusView(CView* view);
    CView* getFocusView() const { return focusView; }
    // A view that takes all mouse and keyboard input and draws above the
    // rest, such as an open pop-up list. The frame remembers it; null ends it.
    void setModalView(CView* view);
    CView* getModalView() const { return modalView; }
    CPoint getCurrentMouseLocation() const { return mouseLocation; }

    void registerMouseObserver(IMouseObserver* observer);
    void unregisterMouseObserver(IMouseObserver* observer);
    void registerViewRemovedObserver(IViewRemovedObserver* observer);
    void unregisterViewRemovedObserver(IViewRemovedObserver* observer);
    // Called by every view that leaves the tree.
    void onViewRemoved(CView* view);

    // Renders the whole frame into a new image of its device size, or of
    // its size times `scale` (a positive finite number).
    std::unique_ptr<COffscreenContext> renderOffscreen();
    std::unique_ptr<COffscreenContext> renderOffscreen(double scale);

    void invalidRect(const CRect& rect) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;
    int32_t onKeyUp(VstKeyCode& keyCode) override;

    void platformDrawRect(CDrawContext* context, const CRect& rect) override;
    CMouseEventResult platformOnMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult platformOnMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult platformOnMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool platformOnMouseWheel(const CPoint& where, const CMouseWheelAxis& axis,
                              const float& distance, const CButtonState& buttons) override;
    bool platformOnKeyDown(VstKeyCode& key) override;
    bool platformOnKeyUp(VstKeyCode& key) override;
    // Without the keyboard the focus view gives up its focus (a text field
    // ends its editing); it gets it back when the keyboard returns, unless
    // another view took the focus meanwhile.
    void platformOnActivate(bool state) override;

private:
    // The device pixels that show `rect`, rounded outwards.
    CRect toDevice(const CRect& rect) const;
    // The view area that a device area shows, rounded outwards.
    CRect fromDevice(const CRect& rect) const;
    CPoint fromDevice(const CPoint& point) const;

    VSTGUIEditorInterface* editor;
    double zoom = 1;
    std::unique_ptr<IPlatformFrame> platformFrame;
    CView* focusView = nullptr;
    // The focus view the frame had when it lost the keyboard.
    CView* focusViewBeforeDeactivation = nullptr;
    CView* modalView = nullptr;
    CPoint mouseLocation;
    std::vector<IMouseObserver*> mouseObservers;
    std::vector<IViewRemovedObserver*> removedObservers;
};

} // namespace VSTGUI
