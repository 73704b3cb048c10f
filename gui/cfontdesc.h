// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cbaseobject.h"
#include "gui/cpoint.h"

namespace VSTGUI
{

// A font by family name, pixel size and style. The family is resolved through
// fontconfig when text is drawn, so a family that is not installed falls back
// to the system's closest match.
class CFontDesc : public CBaseObject
{
public:
    enum Style : int32_t
    {
        kNormalFace = 0,
        kBoldFace = 1 << 1,
        kItalicFace = 1 << 2,
    };

    CFontDesc(const UTF8String& name, CCoord size, int32_t style = kNormalFace)
        : name(name), size(size), style(style)
    {
    }

    const UTF8String& getName() const { return name; }
    CCoord getSize() const { return size; }
    int32_t getStyle() const { return style; }

private:
    UTF8String name;
    CCoord size;
    int32_t style;
};

using CFontRef = CFontDesc*;

// The built-in fonts that descriptions name "~ NormalFont" and so on: DejaVu
// Sans at the classic sizes. They live for the whole program; views remember
// and forget them like any other font.
extern const CFontRef kSystemFont;
extern const CFontRef kNormalFontVeryBig;
extern const CFontRef kNormalFontBig;
extern const CFontRef kNormalFont;
extern const CFontRef kNormalFontSmall;
extern const CFontRef kNormalFontSmaller;
extern const CFontRef kNormalFontVerySmall;
extern const CFontRef kSymbolFont;

} // namespace VSTGUI
