// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cpoint.h"

#include <algorithm>

namespace VSTGUI
{

// An axis-aligned rectangle; right and bottom are exclusive.
struct CRect
{
    constexpr CRect(CCoord left = 0, CCoord top = 0, CCoord right = 0, CCoord bottom = 0)
        : left(left), top(top), right(right), bottom(bottom)
    {
    }
    // The second point is a width and height, not a corner: origin (10,20) with size (30,40) gives
    // right 40 and bottom 60.
    constexpr CRect(const CPoint& origin, const CPoint& size)
        : left(origin.x), top(origin.y), right(origin.x + size.x), bottom(origin.y + size.y)
    {
    }

    CCoord getWidth() const { return right - left; }
    CCoord getHeight() const { return bottom - top; }
    CPoint getTopLeft() const { return CPoint(left, top); }
    CPoint getSize() const { return CPoint(getWidth(), getHeight()); }
    CPoint getCenter() const { return CPoint(left + getWidth() / 2, top + getHeight() / 2); }
    // A zero or negative width or height counts as empty, so inverted rectangles are empty too.
    bool isEmpty() const { return right <= left || bottom <= top; }

    CRect& setWidth(CCoord width)
    {
        right = left + width;
        return *this;
    }
    CRect& setHeight(CCoord height)
    {
        bottom = top + height;
        return *this;
    }
    CRect& setSize(const CPoint& size)
    {
        setWidth(size.x);
        return setHeight(size.y);
    }
    // Moving shifts all four edges by the same amount, so the size is kept.
    CRect& moveTo(const CPoint& origin)
    {
        return offset(origin.x - left, origin.y - top);
    }
    CRect& offset(CCoord dx, CCoord dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    // Each axis shrinks on both sides: inset(2,0) turns width 10 into width 6. extend grows the
    // rectangle by negating the amounts.
    CRect& inset(CCoord dx, CCoord dy)
    {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
        return *this;
    }
    CRect& extend(CCoord dx, CCoord dy) { return inset(-dx, -dy); }

    // Cuts this rectangle down to its overlap with `other` (empty if none).
    CRect& bound(const CRect& other)
    {
        left = std::max(left, other.left);
        top = std::max(top, other.top);
        // Right is clamped to no less than the new left, so rectangles that don't overlap give
        // zero width rather than negative. For example, (0,0,10,10) bound by (20,0,30,10) becomes
        // (20,0,20,10), which is empty.
        right = std::max(left, std::min(right, other.right));
        bottom = std::max(top, std::min(bottom, other.bottom));
        return *this;
    }
    // Grows this rectangle to cover `other` too; an empty rectangle adds nothing.
    CRect& unite(const CRect& other)
    {
        if (other.isEmpty())
            return *this;
        // An empty rectangle is replaced outright instead of merged, so its corners cannot widen
        // the result.
        if (isEmpty())
            return *this = other;
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
        return *this;
    }
    bool pointInside(const CPoint& p) const
    {
        // Left and top are inside, right and bottom are not: in (0,0,10,10) the point (10,5) is
        // outside.
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    bool rectOverlap(const CRect& other) const
    {
        // The strict comparisons mean rectangles that only touch along an edge do not overlap.
        return left < other.right && other.left < right && top < other.bottom &&
               other.top < bottom;
    }
    bool operator==(const CRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const CRect& o) const { return !(*this == o); }

    CCoord left;
    CCoord top;
    CCoord right;
    CCoord bottom;
};

} // namespace VSTGUI
