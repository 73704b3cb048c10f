// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace VSTGUI
{

// An 8-bit RGBA colour, alpha 255 is opaque.
struct CColor
{
    // With no arguments the colour is opaque black.
    constexpr CColor(uint8_t red = 0, uint8_t green = 0, uint8_t blue = 0, uint8_t alpha = 255)
        : red(red), green(green), blue(blue), alpha(alpha)
    {
    }
    bool operator==(const CColor& o) const
    {
        // All four channels are compared, so two fully transparent colours with different RGB
        // values are not equal.
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    bool operator!=(const CColor& o) const { return !(*this == o); }

    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t alpha;
};

// The transparent constant is white with alpha 0; compared with ==, it differs from a transparent
// black.
inline constexpr CColor kTransparentCColor(255, 255, 255, 0);
inline constexpr CColor kBlackCColor(0, 0, 0, 255);
inline constexpr CColor kWhiteCColor(255, 255, 255, 255);
inline constexpr CColor kGreyCColor(127, 127, 127, 255);
inline constexpr CColor kRedCColor(255, 0, 0, 255);
inline constexpr CColor kGreenCColor(0, 255, 0, 255);
inline constexpr CColor kBlueCColor(0, 0, 255, 255);
inline constexpr CColor kYellowCColor(255, 255, 0, 255);
inline constexpr CColor kCyanCColor(0, 255, 255, 255);
inline constexpr CColor kMagentaCColor(255, 0, 255, 255);

} // namespace VSTGUI
