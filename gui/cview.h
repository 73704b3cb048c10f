// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cbaseobject.h"
#include "gui/cbuttonstate.h"
#include "gui/crect.h"

namespace VSTGUI
{

class CBitmap;
class CDrawContext;
class CFrame;

// The base of everything on screen. A view's rectangle and every point passed
// to its mouse handlers are in its parent container's coordinates.
class CView : public CBaseObject
{
public:
    explicit CView(const CRect& size);
    CView(const CView& other);
    CView& operator=(const CView&) = delete;
    ~CView() override;

    // Draws the whole view; the caller clips to what needs drawing. The base
    // draws the background bitmap.
    virtual void draw(CDrawContext* context);
    virtual void drawRect(CDrawContext* context, const CRect& updateRect);

    virtual CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons);
    virtual bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                         const CButtonState& buttons);
    // Key handlers answer 1 when they used the key, -1 otherwise.
    virtual int32_t onKeyDown(VstKeyCode& keyCode);
    virtual int32_t onKeyUp(VstKeyCode& keyCode);
    // Called by the frame when the view gains or loses the keyboard focus.
    virtual void takeFocus() {}
    virtual void looseFocus() {}

    virtual bool hitTest(const CPoint& where, const CButtonState& buttons = CButtonState());

    const CRect& getViewSize() const { return size; }
    virtual void setViewSize(const CRect& rect, bool invalid = true);
    CCoord getWidth() const { return size.getWidth(); }
    CCoord getHeight() const { return size.getHeight(); }

    virtual void setDirty(bool state = true) { dirty = state; }
    virtual bool isDirty() const { return dirty; }
    // Asks for the view to be redrawn.
    virtual void invalid();
    // Asks for `rect` (in the parent's coordinates) to be redrawn.
    virtual void invalidRect(const CRect& rect);

    void setMouseEnabled(bool state) { mouseEnabled = state; }
    bool getMouseEnabled() const { return mouseEnabled; }
    void setTransparency(bool state) { transparent = state; }
    bool getTransparency() const { return transparent; }

    // The view remembers the bitmaps it is given.
    virtual void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }
    void setDisabledBackground(CBitmap* bitmap);
    CBitmap* getDisabledBackground() const { return disabledBackground; }
    // The bitmap to draw: the disabled one while the mouse is disabled and
    // there is one, else the background.
    CBitmap* getDrawBackground() const;

    CView* getParentView() const { return parent; }
    CFrame* getFrame() const;
    bool isAttached() const { return parent != nullptr; }
    virtual bool attached(CView* parentView);
    virtual bool removed(CView* parentView);

    // Converts a point in this view's parent coordinates to the frame's, and back.
    CPoint& localToFrame(CPoint& point) const;
    CPoint& frameToLocal(CPoint& point) const;

protected:
    CRect size;

private:
    CView* parent = nullptr;
    CBitmap* background = nullptr;
    CBitmap* disabledBackground = nullptr;
    bool dirty = false;
    bool mouseEnabled = true;
    bool transparent = false;
};

} // namespace VSTGUI
