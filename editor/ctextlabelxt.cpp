// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ctextlabelxt.h"

#include "editor/unitstext.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

CTextLabelXT::CTextLabelXT(const VSTGUI::CRect& size, VSTGUI::UTF8StringPtr text,
                           VSTGUI::CBitmap* background, int32_t style)
    : CTextLabel(size, text, background, style)
{
}

void CTextLabelXT::setUnits(const char* newUnits)
{
    units = trimUnits(newUnits);
}

void CTextLabelXT::setText(const VSTGUI::UTF8String& newText)
{
    // The plain text is stored first so that getText returns it, and the units are then added to
    // that text. With no units set, the label shows exactly the text it was given.
    CTextLabel::setText(newText);
    if (!units.empty())
        CTextLabel::setText(withUnits(getText(), units));
}

VSTGUI::CView* CTextLabelXT::newCopy() const
{
    return new CTextLabelXT(*this);
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
