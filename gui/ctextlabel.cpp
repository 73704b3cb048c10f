// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/ctextlabel.h"

namespace VSTGUI
{

// A null text becomes an empty string, so the label's text is never null.
CTextLabel::CTextLabel(const CRect& size, UTF8StringPtr text, CBitmap* background, int32_t style)
    : CParamDisplay(size, background, style), text(text ? text : "")
{
}

void CTextLabel::setText(const UTF8String& newText)
{
    // Setting the same text again does nothing and leaves the dirty flag as it was.
    if (newText == text)
        return;
    text = newText;
    setDirty();
}

void CTextLabel::draw(CDrawContext* context)
{
    drawBack(context);
    drawPlatformText(context, text.c_str());
    setDirty(false);
}

} // namespace VSTGUI
