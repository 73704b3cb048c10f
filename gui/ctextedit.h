// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/ctextlabel.h"

namespace VSTGUI
{

// A label the user can type into. A click gives it the keyboard focus with
// the whole text selected, so the first key typed replaces it; Return or
// Enter, or a click elsewhere, commits the typed text (setText, then the
// listener hears valueChanged); Escape drops it.
class CTextEdit : public CTextLabel
{
public:
    CTextEdit(const CRect& size, IControlListener* listener, int32_t tag, UTF8StringPtr text = nullptr,
              CBitmap* background = nullptr, int32_t style = 0);

    CView* newCopy() const override { return new CTextEdit(*this); }
    bool isTyping() const { return typing; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;
    void takeFocus() override;
    void looseFocus() override;

private:
    void finishTyping(bool commit);

    UTF8String typed;
    bool typing = false;
    bool allSelected = false;
    bool cancelled = false;
};

} // namespace VSTGUI
