// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/cfontdesc.h"

namespace VSTGUI
{
namespace
{
constexpr const char* kBuiltInFamily = "DejaVu Sans";

// Never deleted: their first reference belongs to the program.
CFontDesc* builtIn(CCoord size)
{
    return new CFontDesc(kBuiltInFamily, size);
}
} // namespace

const CFontRef kSystemFont = builtIn(12);
const CFontRef kNormalFontVeryBig = builtIn(18);
const CFontRef kNormalFontBig = builtIn(14);
const CFontRef kNormalFont = builtIn(12);
const CFontRef kNormalFontSmall = builtIn(11);
const CFontRef kNormalFontSmaller = builtIn(10);
const CFontRef kNormalFontVerySmall = builtIn(9);
const CFontRef kSymbolFont = builtIn(12);

} // namespace VSTGUI
