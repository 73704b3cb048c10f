// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/optionmenupopup.h"

#include "gui/cdrawcontext.h"
#include "gui/cframe.h"
#include "gui/coffscreencontext.h"
#include "gui/coptionmenu.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI
{
namespace
{
constexpr CCoord kTextMargin = 6;
constexpr CColor kListBackground(250, 250, 250, 255);
constexpr CColor kListText(20, 20, 20, 255);
constexpr CColor kCurrentBackground(210, 210, 210, 255);
constexpr CColor kHoverBackground(60, 110, 200, 255);
} // namespace

OptionMenuPopup::OptionMenuPopup(COptionMenu* menu, CFrame* frame, const CPoint& anchor)
    : CView(CRect()), menu(menu), frame(frame), hovered(menu->getCurrentIndex())
{
    const CRect frameArea = frame->getViewSize();
    // Held until the destructor so the menu stays valid while the list is open.
    menu->remember();
    // Measure the entries in the menu's font with a scratch context.
    COffscreenContext measure(1, 1);
    measure.setFont(menu->getFont());
    // Four pixels of padding over the font height, rounded up.
    rowHeight = std::ceil(measure.getFontHeight()) + 4;
    CCoord widest = 0;
    for (int32_t i = 0; i < menu->getNbEntries(); ++i)
        widest = std::max(widest, measure.getStringWidth(menu->getEntry(i)));
    // A column is at least as wide as the menu's own view.
    columnWidth = std::max(menu->getWidth(), std::ceil(widest) + 2 * kTextMargin);

    const int32_t count = menu->getNbEntries();
    // Rows that fit in the frame less the 2-pixel border, at least one: a frame 302 high with rows
    // of 20 fits 15, so 40 entries need 3 columns, then spread as 14 rows each.
    const int32_t fitting = std::max(1, static_cast<int32_t>((frameArea.getHeight() - 2) / rowHeight));
    const int32_t columns = (count + fitting - 1) / fitting;
    rowsPerColumn = (count + columns - 1) / columns;

    CRect area(0, 0, columns * columnWidth + 2, rowsPerColumn * rowHeight + 2);
    // Shifted left so the right edge stays in the frame; the max below then keeps the left and top
    // edges in, which wins when the list is larger than the frame.
    CCoord left = std::min(anchor.x, frameArea.right - area.getWidth());
    CCoord top = anchor.y;
    // A list that would run past the bottom is moved up to end at it.
    if (top + area.getHeight() > frameArea.bottom)
        top = frameArea.bottom - area.getHeight();
    area.moveTo(CPoint(std::max(frameArea.left, left), std::max(frameArea.top, top)));
    size = area;
}

OptionMenuPopup::~OptionMenuPopup()
{
    menu->forget();
}

CRect OptionMenuPopup::entryRect(int32_t index) const
{
    // Entries fill each column top to bottom: with 14 rows, index 15 is column 1, row 1. The added
    // 1 skips the border.
    const int32_t column = index / rowsPerColumn;
    const int32_t row = index % rowsPerColumn;
    CRect rect(0, 0, columnWidth, rowHeight);
    rect.offset(size.left + 1 + column * columnWidth, size.top + 1 + row * rowHeight);
    return rect;
}

int32_t OptionMenuPopup::entryAt(const CPoint& where) const
{
    // Gives -1 for the border and for the empty cells at the foot of the last column.
    for (int32_t i = 0; i < menu->getNbEntries(); ++i)
        if (entryRect(i).pointInside(where))
            return i;
    return -1;
}

void OptionMenuPopup::draw(CDrawContext* context)
{
    context->setFillColor(kListBackground);
    context->setFrameColor(kListText);
    context->setLineWidth(1);
    context->drawRect(size, kDrawFilledAndStroked);
    context->setFont(menu->getFont());
    for (int32_t i = 0; i < menu->getNbEntries(); ++i)
    {
        const CRect rect = entryRect(i);
        CColor textColor = kListText;
        // The hovered entry's highlight wins over the current entry's.
        if (i == hovered)
        {
            context->setFillColor(kHoverBackground);
            context->drawRect(rect, kDrawFilled);
            textColor = kWhiteCColor;
        }
        else if (i == menu->getCurrentIndex())
        {
            context->setFillColor(kCurrentBackground);
            context->drawRect(rect, kDrawFilled);
        }
        CRect textRect(rect);
        textRect.inset(kTextMargin, 0);
        context->setFontColor(textColor);
        context->drawString(menu->getEntry(i), textRect, kLeftText);
    }
    setDirty(false);
}

void OptionMenuPopup::close()
{
    // Only clears the modal view while this popup is still the one shown.
    if (frame->getModalView() == this)
        frame->setModalView(nullptr);
}

void OptionMenuPopup::redraw()
{
    frame->invalidRect(size);
}

void OptionMenuPopup::pick(int32_t index)
{
    // Close first: the listener may rebuild the views, menu included.
    menu->remember();
    // After close only the local pointer and its extra reference are used.
    COptionMenu* picked = menu;
    close();
    picked->selectEntry(index);
    picked->forget();
}

CMouseEventResult OptionMenuPopup::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    const int32_t index = entryAt(where);
    // Any other click, a non-left click on an entry included, closes without picking.
    if (index >= 0 && buttons.isLeftButton())
        pick(index);
    else
        close();
    // No moves or release are wanted, since the press has already picked or closed.
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMouseEventResult OptionMenuPopup::onMouseMoved(CPoint& where, const CButtonState&)
{
    const int32_t index = entryAt(where);
    // Moving over the border or empty cells keeps the last highlight.
    if (index >= 0 && index != hovered)
    {
        hovered = index;
        redraw();
    }
    return kMouseEventHandled;
}

CMouseEventResult OptionMenuPopup::onMouseUp(CPoint&, const CButtonState&)
{
    return kMouseEventHandled;
}

int32_t OptionMenuPopup::onKeyDown(VstKeyCode& keyCode)
{
    const int32_t count = menu->getNbEntries();
    switch (keyCode.virt)
    {
    case VKEY_ESCAPE:
        close();
        return 1;
    case VKEY_UP:
        // With no hovered entry (-1), Up and Down both land on entry 0.
        hovered = std::max(0, hovered - 1);
        redraw();
        return 1;
    case VKEY_DOWN:
        hovered = std::min(count - 1, hovered + 1);
        redraw();
        return 1;
    case VKEY_RETURN:
    case VKEY_ENTER:
        if (hovered >= 0)
            pick(hovered);
        else
            close();
        return 1;
    default:
        // -1 leaves the key to other handlers.
        return -1;
    }
}

} // namespace VSTGUI
