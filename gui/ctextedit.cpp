// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/ctextedit.h"

#include "gui/cframe.h"

namespace VSTGUI
{
namespace
{
// Encodes a code point as 1 to 4 UTF-8 bytes chosen by its range; U+00E9 becomes 0xC3 then 0xA9.
// Values from 0x110000 upward append nothing.
void appendUtf8(UTF8String& text, char32_t c)
{
    if (c < 0x80)
        text += static_cast<char>(c);
    else if (c < 0x800)
    {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x110000)
    {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Removes the last character, with all the bytes it is made of.
void eraseLastCharacter(UTF8String& text)
{
    while (!text.empty())
    {
        const unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        // Continuation bytes have top bits 10, so popping stops after the first byte that is not
        // one, the character's lead byte. Empty text is left unchanged.
        if ((last & 0xC0) != 0x80)
            break;
    }
}
} // namespace

CTextEdit::CTextEdit(const CRect& size, IControlListener* listener, int32_t tag, UTF8StringPtr text,
                     CBitmap* background, int32_t style)
    : CTextLabel(size, text, background, style)
{
    setListener(listener);
    setTag(tag);
}

void CTextEdit::draw(CDrawContext* context)
{
    // Outside typing it draws as a plain label, showing the committed text.
    if (!typing)
    {
        CTextLabel::draw(context);
        return;
    }
    drawBack(context);
    // Selected text is shown on a highlight; otherwise a caret follows it.
    if (allSelected && !typed.empty())
    {
        context->setFont(getFont());
        // The highlight is as wide as the typed text and follows the alignment. With centred text
        // 40 wide in a 100-wide view it starts 30 in; left alignment keeps size.left.
        const CCoord width = context->getStringWidth(typed.c_str());
        CRect highlight(size);
        if (getHoriAlign() == kCenterText)
            highlight.left += (size.getWidth() - width) / 2;
        else if (getHoriAlign() == kRightText)
            highlight.left = size.right - width;
        highlight.setWidth(width);
        highlight.inset(0, 2);
        context->setFillColor(CColor(60, 110, 200, 255));
        context->drawRect(highlight, kDrawFilled);
        drawPlatformText(context, typed.c_str());
    }
    else
    {
        // The caret is a "|" appended to the text, not a positioned cursor.
        const UTF8String shown = typed + "|";
        drawPlatformText(context, shown.c_str());
    }
    setDirty(false);
}

CMouseEventResult CTextEdit::onMouseDown(CPoint&, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    if (CFrame* frame = getFrame())
        frame->setFocusView(this);
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

int32_t CTextEdit::onKeyDown(VstKeyCode& keyCode)
{
    // Answering -1 when not typing leaves the key for other handlers.
    if (!typing)
        return -1;
    switch (keyCode.virt)
    {
    case VKEY_RETURN:
    case VKEY_ENTER:
        finishTyping(true);
        return 1;
    case VKEY_ESCAPE:
        finishTyping(false);
        return 1;
    case VKEY_BACK:
        // With the whole text selected, backspace deletes all of it, and the following erase then
        // finds the text empty. Otherwise it removes one whole character.
        if (allSelected)
            typed.clear();
        allSelected = false;
        eraseLastCharacter(typed);
        invalid();
        return 1;
    default:
        break;
    }
    // Only printable characters are accepted. Control codes below 0x20, DEL and Control-modified
    // keys are answered -1.
    if (keyCode.character >= 0x20 && keyCode.character != 0x7F &&
        !(keyCode.modifier & MODIFIER_CONTROL))
    {
        if (allSelected)
            typed.clear();
        allSelected = false;
        appendUtf8(typed, static_cast<char32_t>(keyCode.character));
        invalid();
        return 1;
    }
    return -1;
}

void CTextEdit::takeFocus()
{
    // Typing starts from the current label text, all selected. Resetting cancelled means an
    // earlier Escape cannot drop this edit.
    typed = getText();
    typing = true;
    allSelected = true;
    cancelled = false;
    invalid();
}

void CTextEdit::looseFocus()
{
    if (!typing)
        return;
    typing = false;
    // Unless Escape cancelled it, the typed text is stored, and the listener hears of it as one
    // edit.
    if (!cancelled)
    {
        beginEdit();
        setText(typed);
        valueChanged();
        endEdit();
    }
    invalid();
}

void CTextEdit::finishTyping(bool commit)
{
    cancelled = !commit;
    // cancelled is set before the focus changes, because looseFocus reads it. Losing focus through
    // the frame reaches looseFocus. Without the frame holding focus here, looseFocus is called
    // directly so typing still ends.
    if (CFrame* frame = getFrame(); frame && frame->getFocusView() == this)
        frame->setFocusView(nullptr);
    else
        looseFocus();
}

} // namespace VSTGUI
