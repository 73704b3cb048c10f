// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/cviewcontainer.h"

#include "gui/cbitmap.h"
#include "gui/cdrawcontext.h"
#include "gui/cframe.h"

#include <algorithm>

namespace VSTGUI
{

CViewContainer::CViewContainer(const CRect& size) : CView(size) {}

CViewContainer::~CViewContainer()
{
    // Every child is detached before the container goes.
    removeAll();
}

bool CViewContainer::addView(CView* view)
{
    // attached refuses a view that already has a parent, so a view sits in at most one container.
    if (!view || !view->attached(this))
        return false;
    children.push_back(view);
    // Later children are drawn on top and are the first to be hit.
    view->invalid();
    return true;
}

bool CViewContainer::removeView(CView* view, bool withForget)
{
    auto found = std::find(children.begin(), children.end(), view);
    if (found == children.end())
        return false;
    // The view is invalidated while still a child, so its area is redrawn through this container.
    // Clearing the capture stops later moves and ups from reaching a removed view.
    view->invalid();
    if (mouseDownView == view)
        mouseDownView = nullptr;
    children.erase(found);
    view->removed(this);
    if (withForget)
        view->forget();
    return true;
}

void CViewContainer::removeAll(bool withForget)
{
    mouseDownView = nullptr;
    std::vector<CView*> removing;
    // Swapping first leaves children empty before any removed call runs, so those calls never see
    // the views being removed.
    removing.swap(children);
    for (CView* view : removing)
    {
        view->removed(this);
        if (withForget)
            view->forget();
    }
    invalid();
}

CView* CViewContainer::getView(int32_t index) const
{
    if (index < 0 || index >= getNbViews())
        return nullptr;
    return children[static_cast<size_t>(index)];
}

CPoint CViewContainer::toChild(const CPoint& where) const
{
    return CPoint(where.x - size.left, where.y - size.top);
}

CView* CViewContainer::getViewAt(const CPoint& where, bool deep) const
{
    const CPoint local = toChild(where);
    // Searches from the topmost child down. With deep set it descends into nested containers, and
    // falls back to the container itself when nothing inside it is hit.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
    {
        if (!(*child)->getViewSize().pointInside(local))
            continue;
        if (auto* container = dynamic_cast<CViewContainer*>(*child); container && deep)
        {
            if (CView* inner = container->getViewAt(local, true))
                return inner;
        }
        return *child;
    }
    return nullptr;
}

void CViewContainer::invalidChildRect(const CRect& rect)
{
    CRect inParent(rect);
    // The child's rectangle is shifted into the parent's coordinates and cut to this container.
    // For example, (0,0,20,20) in a container at (100,100,110,110) becomes (100,100,110,110). An
    // empty result asks nothing.
    inParent.offset(size.left, size.top);
    inParent.bound(size);
    if (!inParent.isEmpty())
        invalidRect(inParent);
}

void CViewContainer::drawBackgroundRect(CDrawContext* context, const CRect& updateRect)
{
    context->saveGlobalState();
    context->clipRect(updateRect);
    // A transparent container skips its fill but still draws its background bitmap.
    if (!getTransparency())
    {
        context->setFillColor(backgroundColor);
        context->drawRect(size, kDrawFilled);
    }
    if (CBitmap* bitmap = getDrawBackground())
        bitmap->draw(context, size);
    context->restoreGlobalState();
}

void CViewContainer::draw(CDrawContext* context)
{
    drawRect(context, size);
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect)
{
    CRect area(updateRect);
    area.bound(size);
    if (area.isEmpty())
        return;
    drawBackgroundRect(context, area);

    context->saveGlobalState();
    context->clipRect(area);
    // After the translate, children draw in this container's coordinates, so the area is shifted
    // the same way before it is compared with child rectangles.
    context->translate(size.getTopLeft());
    area.offset(-size.left, -size.top);
    for (CView* child : children)
    {
        CRect childArea(child->getViewSize());
        childArea.bound(area);
        if (childArea.isEmpty())
            continue;
        context->saveGlobalState();
        context->clipRect(childArea);
        // Each child gets its own saved state and clip, so its drawing settings do not leak to the
        // next child.
        child->drawRect(context, childArea);
        context->restoreGlobalState();
    }
    context->restoreGlobalState();
    setDirty(false);
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    const CPoint local = toChild(where);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        CView* child = *it;
        if (!child->getMouseEnabled() || !child->hitTest(local, buttons))
            continue;
        CPoint childWhere(local);
        // The reference keeps the child alive if its handler removes it. keep is decided while the
        // reference is held, and only for kMouseEventHandled from a child still attached, so moves
        // and ups go only to such a child.
        child->remember();
        const CMouseEventResult result = child->onMouseDown(childWhere, buttons);
        const bool keep = result == kMouseEventHandled && child->isAttached();
        child->forget();
        // Other handled results, such as kMouseDownEventHandledButDontNeedMovedOrUpEvents, end the
        // search without capturing the child.
        if (result != kMouseEventNotHandled && result != kMouseEventNotImplemented)
        {
            if (keep)
                mouseDownView = child;
            return result;
        }
        // Only a transparent view lets the click through to the views below.
        if (!child->getTransparency())
            return result;
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    CView* view = mouseDownView;
    if (!view)
        return kMouseEventNotHandled;
    // The capture is cleared before the call, so the up ends it whatever the child answers.
    mouseDownView = nullptr;
    CPoint childWhere = toChild(where);
    view->remember();
    const CMouseEventResult result = view->onMouseUp(childWhere, buttons);
    view->forget();
    return result;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    CView* view = mouseDownView;
    if (!view)
        return kMouseEventNotHandled;
    CPoint childWhere = toChild(where);
    view->remember();
    const CMouseEventResult result = view->onMouseMoved(childWhere, buttons);
    view->forget();
    // The capture ends when the child wants no more moves. It is compared with view again because
    // the handler may have changed mouseDownView.
    if (result == kMouseMoveEventHandledButDontNeedMoreEvents ||
        result == kMouseEventNotHandled || result == kMouseEventNotImplemented)
    {
        if (mouseDownView == view)
            mouseDownView = nullptr;
    }
    return result;
}

bool CViewContainer::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                             const CButtonState& buttons)
{
    const CPoint local = toChild(where);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        CView* child = *it;
        if (!child->getMouseEnabled() || !child->hitTest(local, buttons))
            continue;
        // The wheel goes to the topmost hit child; only a transparent child lets an unused event
        // reach the views below.
        if (child->onWheel(local, axis, distance, buttons))
            return true;
        if (!child->getTransparency())
            return false;
    }
    return false;
}

bool CViewContainer::removed(CView* parentView)
{
    // The capture is cleared because the container is leaving its parent.
    mouseDownView = nullptr;
    // The subtree leaves the frame as a whole; the frame hears of every view in it.
    if (CFrame* frame = getFrame())
    {
        // All nested views are gathered and reported to the frame before CView::removed clears the
        // parent; the container itself is reported inside CView::removed.
        std::vector<CView*> descendants;
        getChildViewsOfType<CView>(descendants, true);
        for (CView* view : descendants)
            frame->onViewRemoved(view);
    }
    return CView::removed(parentView);
}

} // namespace VSTGUI
