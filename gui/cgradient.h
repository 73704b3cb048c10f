// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cbaseobject.h"
#include "gui/ccolor.h"

#include <vector>

namespace VSTGUI
{

// A colour gradient as a UI description defines it: colours at positions
// between 0 and 1.
class CGradient : public CBaseObject
{
public:
    struct ColorStop
    {
        double start;
        CColor color;
    };

    void addColorStop(double start, const CColor& color) { stops.push_back({start, color}); }
    const std::vector<ColorStop>& getColorStops() const { return stops; }

private:
    std::vector<ColorStop> stops;
};

} // namespace VSTGUI
