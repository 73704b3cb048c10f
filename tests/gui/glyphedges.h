// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/coffscreencontext.h"

#include <algorithm>
#include <vector>

namespace guitest
{

// How sharp text is drawn: the edges of glyphs along the rows of `rect`,
// each the run of pixels whose colour lies well between `background` and
// `text`, going from a background pixel to a text pixel (a run along a
// stroke, between two background pixels, is no edge). Sorted, narrowest first.
inline std::vector<int> glyphEdgeWidths(const VSTGUI::COffscreenContext& image,
                                        const VSTGUI::CRect& rect, const VSTGUI::CColor& background,
                                        const VSTGUI::CColor& text)
{
    enum Kind
    {
        kBackground,
        kBetween,
        kText,
    };
    const double axis[3] = {double(text.red - background.red),
                            double(text.green - background.green),
                            double(text.blue - background.blue)};
    const double length = axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2];
    std::vector<int> widths;
    for (auto y = static_cast<int32_t>(rect.top); y < rect.bottom; ++y)
    {
        Kind runStart = kBackground;
        int run = 0;
        for (auto x = static_cast<int32_t>(rect.left); x < rect.right; ++x)
        {
            const VSTGUI::CColor c = image.getPixel(x, y);
            // Where the pixel lies on the way from the background to the text.
            const double t =
                ((c.red - background.red) * axis[0] + (c.green - background.green) * axis[1] +
                 (c.blue - background.blue) * axis[2]) /
                length;
            const Kind kind = t < 0.15 ? kBackground : t > 0.85 ? kText : kBetween;
            if (kind == kBetween)
            {
                ++run;
                continue;
            }
            if (run > 0 && kind != runStart)
                widths.push_back(run);
            run = 0;
            runStart = kind;
        }
    }
    std::sort(widths.begin(), widths.end());
    return widths;
}

// The share of `widths` that span at most `pixels`. Text drawn at the zoom
// has nearly all its edges one or two pixels wide at 2x (only shallow curves
// run longer); stretched text has them twice as wide.
inline double shareAtMost(const std::vector<int>& widths, int pixels)
{
    if (widths.empty())
        return 0;
    const auto within =
        std::count_if(widths.begin(), widths.end(), [pixels](int w) { return w <= pixels; });
    return double(within) / double(widths.size());
}

} // namespace guitest
