// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace VSTGUI
{

using CCoord = double;

// A point in view coordinates: x grows to the right, y downwards.
struct CPoint
{
    constexpr CPoint(CCoord x = 0, CCoord y = 0) : x(x), y(y) {}

    CPoint& offset(CCoord dx, CCoord dy)
    {
        x += dx;
        y += dy;
        return *this;
    }
    CPoint& operator()(CCoord newX, CCoord newY)
    {
        x = newX;
        y = newY;
        return *this;
    }
    bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const CPoint& other) const { return !(*this == other); }

    CCoord x;
    CCoord y;
};

} // namespace VSTGUI
