// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cparamdisplay.h"

namespace VSTGUI
{

// A display that shows a text of its own rather than its value.
class CTextLabel : public CParamDisplay
{
public:
    CTextLabel(const CRect& size, UTF8StringPtr text = nullptr, CBitmap* background = nullptr,
               int32_t style = 0);

    virtual void setText(const UTF8String& newText);
    virtual const UTF8String& getText() const { return text; }
    // A new label like this one.
    virtual CView* newCopy() const { return new CTextLabel(*this); }

    void draw(CDrawContext* context) override;

private:
    UTF8String text;
};

} // namespace VSTGUI
