// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/cview.h"

#include "gui/cbitmap.h"
#include "gui/cframe.h"

namespace VSTGUI
{
namespace
{
// Remembering the new bitmap before forgetting the old one keeps a bitmap alive when it is
// assigned again; a null on either side is skipped.
void exchange(CBitmap*& slot, CBitmap* bitmap)
{
    if (bitmap)
        bitmap->remember();
    if (slot)
        slot->forget();
    slot = bitmap;
}
} // namespace

CView::CView(const CRect& size) : size(size) {}

CView::CView(const CView& other)
    : CBaseObject(other), size(other.size), mouseEnabled(other.mouseEnabled),
      transparent(other.transparent)
{
    // Going through the setters gives the copy its own references on the bitmaps.
    setBackground(other.background);
    setDisabledBackground(other.disabledBackground);
}

CView::~CView()
{
    // Exchanging with null releases both references the view holds.
    exchange(background, nullptr);
    exchange(disabledBackground, nullptr);
}

void CView::draw(CDrawContext* context)
{
    if (CBitmap* bitmap = getDrawBackground())
        bitmap->draw(context, size);
    setDirty(false);
}

void CView::drawRect(CDrawContext* context, const CRect&)
{
    draw(context);
}

CMouseEventResult CView::onMouseDown(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseUp(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseMoved(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}

bool CView::onWheel(const CPoint&, const CMouseWheelAxis&, const float&, const CButtonState&)
{
    return false;
}

int32_t CView::onKeyDown(VstKeyCode&)
{
    return -1;
}

int32_t CView::onKeyUp(VstKeyCode&)
{
    return -1;
}

bool CView::hitTest(const CPoint& where, const CButtonState&)
{
    return size.pointInside(where);
}

void CView::setViewSize(const CRect& rect, bool invalidate)
{
    // An unchanged rectangle skips both invalidations.
    if (rect == size)
        return;
    // Invalidating both before and after the change redraws the old area and the new one.
    if (invalidate)
        invalid();
    size = rect;
    if (invalidate)
        invalid();
}

void CView::invalid()
{
    // The rectangle is passed up to the parent container; a view without a container parent asks
    // nothing.
    setDirty(false);
    invalidRect(size);
}

void CView::invalidRect(const CRect& rect)
{
    if (auto* container = dynamic_cast<CViewContainer*>(parent))
        container->invalidChildRect(rect);
}

void CView::setBackground(CBitmap* bitmap)
{
    exchange(background, bitmap);
}

void CView::setDisabledBackground(CBitmap* bitmap)
{
    exchange(disabledBackground, bitmap);
}

CBitmap* CView::getDrawBackground() const
{
    if (!mouseEnabled && disabledBackground)
        return disabledBackground;
    return background;
}

CFrame* CView::getFrame() const
{
    const CView* root = this;
    // Walks up to the root view. The result is null unless that root is a frame, for example for a
    // view inside a detached container.
    while (root->parent)
        root = root->parent;
    return dynamic_cast<CFrame*>(const_cast<CView*>(root));
}

bool CView::attached(CView* parentView)
{
    // A view that already has a parent is refused, so it must be removed before it can be attached
    // again.
    if (parent)
        return false;
    parent = parentView;
    return true;
}

bool CView::removed(CView* parentView)
{
    // Only the current parent can remove the view. The frame is told while the parent is still
    // set, so getFrame can still reach it.
    if (parent != parentView)
        return false;
    if (CFrame* frame = getFrame())
        frame->onViewRemoved(this);
    parent = nullptr;
    return true;
}

CPoint& CView::localToFrame(CPoint& point) const
{
    // Adds each ancestor's top-left corner: a point (5,5) in a container at (100,50) placed in a
    // frame at (0,0) becomes (105,55).
    for (const CView* ancestor = parent; ancestor; ancestor = ancestor->parent)
        point.offset(ancestor->size.left, ancestor->size.top);
    return point;
}

CPoint& CView::frameToLocal(CPoint& point) const
{
    for (const CView* ancestor = parent; ancestor; ancestor = ancestor->parent)
        point.offset(-ancestor->size.left, -ancestor->size.top);
    return point;
}

} // namespace VSTGUI
