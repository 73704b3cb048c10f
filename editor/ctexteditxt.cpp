// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ctexteditxt.h"

#include "editor/unitstext.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

CTextEditXT::CTextEditXT(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t tag,
                         VSTGUI::UTF8StringPtr text, VSTGUI::CBitmap* background, int32_t style)
    : CTextEdit(size, listener, tag, text, background, style)
{
}

void CTextEditXT::setUnits(const char* newUnits)
{
    units = trimUnits(newUnits);
}

void CTextEditXT::setText(const VSTGUI::UTF8String& newText)
{
    // The base setText stores the text first, so that getText returns it for withUnits; with no
    // units it stays exactly as given.
    CTextEdit::setText(newText);
    if (!units.empty())
        CTextEdit::setText(withUnits(getText(), units));
}

VSTGUI::CView* CTextEditXT::newCopy() const
{
    CTextEditXT* copy = new CTextEditXT(*this);
    // The copy's text may already carry units, and with units cleared its later setText calls
    // store text unchanged.
    copy->units.clear();
    return copy;
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
