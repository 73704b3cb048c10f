// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/cfontdesc.h"

namespace VSTGUI
{
namespace
{
constexpr const char* kBuiltInFamily = "DejaVu Sans";

// Static objects rather than heap ones: their first reference belongs to the
// program, and they must vanish with the library when a host unloads it.
CFontDesc systemFont(kBuiltInFamily, 12);
CFontDesc normalFontVeryBig(kBuiltInFamily, 18);
CFontDesc normalFontBig(kBuiltInFamily, 14);
CFontDesc normalFont(kBuiltInFamily, 12);
CFontDesc normalFontSmall(kBuiltInFamily, 11);
CFontDesc normalFontSmaller(kBuiltInFamily, 10);
CFontDesc normalFontVerySmall(kBuiltInFamily, 9);
CFontDesc symbolFont(kBuiltInFamily, 12);
} // namespace

const CFontRef kSystemFont = &systemFont;
const CFontRef kNormalFontVeryBig = &normalFontVeryBig;
const CFontRef kNormalFontBig = &normalFontBig;
const CFontRef kNormalFont = &normalFont;
const CFontRef kNormalFontSmall = &normalFontSmall;
const CFontRef kNormalFontSmaller = &normalFontSmaller;
const CFontRef kNormalFontVerySmall = &normalFontVerySmall;
const CFontRef kSymbolFont = &symbolFont;

} // namespace VSTGUI
