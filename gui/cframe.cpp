// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/cframe.h"

#include "gui/coffscreencontext.h"
#include "gui/vstguieditorinterface.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace VSTGUI
{

// The frame's own rectangle always starts at the origin; only the width and height of `size` are
// kept, so (100, 50, 400, 250) becomes (0, 0, 300, 200).
CFrame::CFrame(const CRect& size, VSTGUIEditorInterface* editor)
    : CViewContainer(CRect(0, 0, size.getWidth(), size.getHeight())), editor(editor)
{
}

CFrame::~CFrame()
{
    // The window goes before the views, so removeAll runs with no platform frame and the
    // invalidations that leaving views cause reach no window.
    setModalView(nullptr);
    platformFrame.reset();
    removeAll();
}

bool CFrame::open(void* parent, PlatformType type, Steinberg::IPlugFrame* hostFrame)
{
    // A second open while a window exists, or a null parent, fails and changes nothing.
    if (platformFrame || !parent)
        return false;
    platformFrame = createPlatformFrame(this, getDeviceSize(), parent, type, hostFrame);
    if (!platformFrame)
        return false;
    // The whole new window is invalidated so that its first paint covers everything.
    platformFrame->invalidRect(getDeviceSize());
    return true;
}

void CFrame::close()
{
    setModalView(nullptr);
    setFocusView(nullptr);
    // Cleared so that a later activation cannot hand the focus back to a view that removeAll is
    // about to take away.
    focusViewBeforeDeactivation = nullptr;
    platformFrame.reset();
    removeAll();
    // Last, because giving up this reference may release the frame itself.
    forget();
}

int32_t CFrame::getKnobMode() const
{
    const int32_t mode = editor ? editor->getKnobMode() : -1;
    // Any value other than -1 passes through unchanged; no editor, or an editor answering -1,
    // means circular mode.
    return mode == -1 ? kCircularMode : mode;
}

bool CFrame::setSize(CCoord width, CCoord height)
{
    const CRect newSize(0, 0, width, height);
    // An unchanged size returns true without asking the editor; a refusal leaves size and window
    // untouched.
    if (newSize == size)
        return true;
    if (editor && !editor->beforeSizeChange(newSize, size))
        return false;
    size = newSize;
    // The window takes the zoomed size: 300 by 200 at zoom 1.5 becomes 450 by 300.
    if (platformFrame)
        platformFrame->setSize(getDeviceSize());
    invalid();
    return true;
}

bool CFrame::setZoom(double factor)
{
    // The negated comparison also rejects NaN, since NaN > 0 is false; isfinite rejects infinity.
    if (!(factor > 0) || !std::isfinite(factor))
        return false;
    // Setting the same factor again succeeds without resizing or repainting.
    if (factor == zoom)
        return true;
    zoom = factor;
    if (platformFrame)
        platformFrame->setSize(getDeviceSize());
    invalid();
    return true;
}

CRect CFrame::getDeviceSize() const
{
    // Rounded to whole pixels: a width of 301 at zoom 1.5 gives 451.5, which becomes 452.
    return CRect(0, 0, std::round(size.getWidth() * zoom), std::round(size.getHeight() * zoom));
}

CRect CFrame::toDevice(const CRect& rect) const
{
    // Floor and ceil keep every partly covered pixel: left 10.3 and right 20.2 at zoom 2 become 20
    // and 41.
    return CRect(std::floor(rect.left * zoom), std::floor(rect.top * zoom),
                 std::ceil(rect.right * zoom), std::ceil(rect.bottom * zoom));
}

CRect CFrame::fromDevice(const CRect& rect) const
{
    return CRect(std::floor(rect.left / zoom), std::floor(rect.top / zoom),
                 std::ceil(rect.right / zoom), std::ceil(rect.bottom / zoom));
}

CPoint CFrame::fromDevice(const CPoint& point) const
{
    // Not rounded, so views receive fractional positions at zooms other than 1.
    return CPoint(point.x / zoom, point.y / zoom);
}

void CFrame::idle()
{
    if (platformFrame)
        platformFrame->update();
}

void CFrame::setFocusView(CView* view)
{
    if (view == focusView)
        return;
    // focusView changes before looseFocus runs, so during that call getFocusView already returns
    // the new view; the old view loses the focus before the new one takes it.
    CView* previous = focusView;
    focusView = view;
    if (previous)
        previous->looseFocus();
    if (focusView)
        focusView->takeFocus();
}

void CFrame::setModalView(CView* view)
{
    if (view == modalView)
        return;
    if (modalView)
    {
        // The old area is invalidated before forget, since forget may release the view whose size
        // is read here.
        invalidRect(modalView->getViewSize());
        modalView->forget();
    }
    modalView = view;
    if (modalView)
    {
        // The frame's reference keeps the modal view alive until it is replaced or cleared.
        modalView->remember();
        invalidRect(modalView->getViewSize());
    }
}

void CFrame::registerMouseObserver(IMouseObserver* observer)
{
    // Duplicates are not checked; a duplicate is called twice per click, and unregistering removes
    // every copy.
    mouseObservers.push_back(observer);
}

void CFrame::unregisterMouseObserver(IMouseObserver* observer)
{
    std::erase(mouseObservers, observer);
}

void CFrame::registerViewRemovedObserver(IViewRemovedObserver* observer)
{
    removedObservers.push_back(observer);
}

void CFrame::unregisterViewRemovedObserver(IViewRemovedObserver* observer)
{
    std::erase(removedObservers, observer);
}

void CFrame::onViewRemoved(CView* view)
{
    // The frame clears its own pointers before the observers hear of it, so it never keeps a
    // removed view as its focus or as the focus to restore.
    if (view == focusView)
        focusView = nullptr;
    if (view == focusViewBeforeDeactivation)
        focusViewBeforeDeactivation = nullptr;
    for (IViewRemovedObserver* observer : removedObservers)
        observer->onViewRemoved(this, view);
}

std::unique_ptr<COffscreenContext> CFrame::renderOffscreen()
{
    // At the current zoom the image has the same size as the window.
    return renderOffscreen(zoom);
}

std::unique_ptr<COffscreenContext> CFrame::renderOffscreen(double scale)
{
    auto context = std::make_unique<COffscreenContext>(
        static_cast<int32_t>(std::round(size.getWidth() * scale)),
        static_cast<int32_t>(std::round(size.getHeight() * scale)));
    // The scale lets the views draw in their own units onto the larger image, and the whole frame
    // rectangle is drawn.
    context->scale(scale);
    drawRect(context.get(), size);
    return context;
}

void CFrame::invalidRect(const CRect& rect)
{
    // Without a window the invalidation is dropped; with one it is widened to whole device pixels.
    if (platformFrame)
        platformFrame->invalidRect(toDevice(rect));
}

void CFrame::drawRect(CDrawContext* context, const CRect& updateRect)
{
    // The modal view is painted after the tree, on top of it, clipped to its own rectangle; save
    // and restore keep that clip from reaching later drawing.
    CViewContainer::drawRect(context, updateRect);
    if (modalView && modalView->getViewSize().rectOverlap(updateRect))
    {
        context->saveGlobalState();
        context->clipRect(modalView->getViewSize());
        modalView->drawRect(context, updateRect);
        context->restoreGlobalState();
    }
}

CMouseEventResult CFrame::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    // Recorded in view units before any dispatch, so getCurrentMouseLocation is current even for
    // clicks a modal view takes.
    mouseLocation = where;
    if (CView* modal = modalView)
    {
        // Holding a reference keeps the modal view alive even if its handler ends the modal state,
        // which forgets it.
        modal->remember();
        const CMouseEventResult result = modal->onMouseDown(where, buttons);
        modal->forget();
        return result;
    }
    // A click elsewhere ends text entry.
    if (focusView)
    {
        // A copy is converted, which leaves `where` in frame coordinates for the observers and the
        // container below.
        CPoint inParent(where);
        if (!focusView->hitTest(focusView->frameToLocal(inParent), buttons))
            setFocusView(nullptr);
    }
    // Observers are asked in registration order; the first result other than not handled or not
    // implemented stops the click there.
    for (IMouseObserver* observer : mouseObservers)
    {
        const CMouseEventResult result = observer->onMouseDown(this, where, buttons);
        if (result != kMouseEventNotHandled && result != kMouseEventNotImplemented)
            return result;
    }
    return CViewContainer::onMouseDown(where, buttons);
}

CMouseEventResult CFrame::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    mouseLocation = where;
    if (CView* modal = modalView)
    {
        modal->remember();
        const CMouseEventResult result = modal->onMouseUp(where, buttons);
        modal->forget();
        return result;
    }
    return CViewContainer::onMouseUp(where, buttons);
}

CMouseEventResult CFrame::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    mouseLocation = where;
    if (CView* modal = modalView)
    {
        modal->remember();
        const CMouseEventResult result = modal->onMouseMoved(where, buttons);
        modal->forget();
        return result;
    }
    return CViewContainer::onMouseMoved(where, buttons);
}

bool CFrame::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                     const CButtonState& buttons)
{
    mouseLocation = where;
    // A modal view takes the wheel wherever the pointer is.
    if (modalView)
        return modalView->onWheel(where, axis, distance, buttons);
    return CViewContainer::onWheel(where, axis, distance, buttons);
}

int32_t CFrame::onKeyDown(VstKeyCode& keyCode)
{
    // A modal view takes keys before the focus view; with neither, -1 is returned.
    CView* target = modalView ? modalView : focusView;
    if (!target)
        return -1;
    target->remember();
    const int32_t result = target->onKeyDown(keyCode);
    target->forget();
    return result;
}

int32_t CFrame::onKeyUp(VstKeyCode& keyCode)
{
    CView* target = modalView ? modalView : focusView;
    return target ? target->onKeyUp(keyCode) : -1;
}

// The window speaks device pixels; everything below the frame speaks view
// units. These are the only places where the two meet.
void CFrame::platformDrawRect(CDrawContext* context, const CRect& rect)
{
    context->saveGlobalState();
    context->scale(zoom);
    // The device rectangle is widened to whole view units: device 0 to 45 at zoom 2 becomes 0 to
    // 23, so every view that is partly exposed is redrawn.
    drawRect(context, fromDevice(rect));
    context->restoreGlobalState();
}

void CFrame::platformOnActivate(bool state)
{
    if (!state)
    {
        if (focusView)
        {
            // Saved before clearing, since setFocusView(nullptr) makes the view lose its focus.
            focusViewBeforeDeactivation = focusView;
            setFocusView(nullptr);
        }
        return;
    }
    // The saved view is cleared in every case, so a second activation restores nothing.
    CView* previous = std::exchange(focusViewBeforeDeactivation, nullptr);
    if (previous && !focusView)
        setFocusView(previous);
}

CMouseEventResult CFrame::platformOnMouseDown(CPoint& where, const CButtonState& buttons)
{
    // A copy is passed, so the caller's device position is not overwritten with view units.
    CPoint local = fromDevice(where);
    return onMouseDown(local, buttons);
}

CMouseEventResult CFrame::platformOnMouseUp(CPoint& where, const CButtonState& buttons)
{
    CPoint local = fromDevice(where);
    return onMouseUp(local, buttons);
}

CMouseEventResult CFrame::platformOnMouseMoved(CPoint& where, const CButtonState& buttons)
{
    CPoint local = fromDevice(where);
    return onMouseMoved(local, buttons);
}

bool CFrame::platformOnMouseWheel(const CPoint& where, const CMouseWheelAxis& axis,
                                  const float& distance, const CButtonState& buttons)
{
    return onWheel(fromDevice(where), axis, distance, buttons);
}

bool CFrame::platformOnKeyDown(VstKeyCode& key)
{
    // Only a result of exactly 1 counts as handled; 0 and -1 do not.
    return onKeyDown(key) == 1;
}

bool CFrame::platformOnKeyUp(VstKeyCode& key)
{
    return onKeyUp(key) == 1;
}

} // namespace VSTGUI
