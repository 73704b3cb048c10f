// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/ccolor.h"
#include "gui/cview.h"

#include <vector>

namespace VSTGUI
{

// A view that holds child views, positioned in its own coordinates (its top
// left corner is their origin), draws them in order and sends each mouse event
// to the topmost child under the pointer.
class CViewContainer : public CView
{
public:
    explicit CViewContainer(const CRect& size);
    ~CViewContainer() override;

    // Takes over the caller's reference to `view`.
    virtual bool addView(CView* view);
    // Detaches `view`; with `withForget` the container gives up its reference.
    virtual bool removeView(CView* view, bool withForget = true);
    virtual void removeAll(bool withForget = true);
    int32_t getNbViews() const { return static_cast<int32_t>(children.size()); }
    CView* getView(int32_t index) const;

    // Collects the views of type T below this container, in drawing order.
    template <class T> void getChildViewsOfType(std::vector<T*>& result, bool deep = true) const
    {
        for (CView* child : children)
        {
            if (auto* match = dynamic_cast<T*>(child))
                result.push_back(match);
            if (auto* container = dynamic_cast<CViewContainer*>(child); container && deep)
                container->getChildViewsOfType<T>(result, deep);
        }
    }
    // The topmost child under `where` (in this container's parent coordinates);
    // with `deep` the innermost view below it.
    CView* getViewAt(const CPoint& where, bool deep = false) const;

    void setBackgroundColor(const CColor& color) { backgroundColor = color; }
    const CColor& getBackgroundColor() const { return backgroundColor; }

    // Asks for `rect`, given in this container's own coordinates, to be redrawn.
    void invalidChildRect(const CRect& rect);

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;
    bool removed(CView* parentView) override;

protected:
    void drawBackgroundRect(CDrawContext* context, const CRect& updateRect);
    CPoint toChild(const CPoint& where) const;

    std::vector<CView*> children;

private:
    CView* mouseDownView = nullptr;
    CColor backgroundColor = kBlackCColor;
};

} // namespace VSTGUI
