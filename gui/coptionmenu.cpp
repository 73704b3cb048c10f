// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/coptionmenu.h"

#include "gui/cframe.h"
#include "gui/optionmenupopup.h"

#include <cmath>

namespace VSTGUI
{

COptionMenu::COptionMenu(const CRect& size, IControlListener* listener, int32_t tag,
                         CBitmap* background, int32_t style)
    : CParamDisplay(size, background, style)
{
    setListener(listener);
    setTag(tag);
    // With no entries the range is 0..0 and currentIndex stays -1, so getCurrent answers null and
    // draw shows no text.
    setMax(0.f);
}

int32_t COptionMenu::addEntry(const UTF8String& title)
{
    entries.push_back(title);
    // The maximum tracks the last index, so after three entries the range is 0..2. The first entry
    // added becomes current, so a non-empty menu always has a current entry.
    setMax(static_cast<float>(entries.size() - 1));
    if (currentIndex < 0)
        setCurrent(0);
    return static_cast<int32_t>(entries.size() - 1);
}

void COptionMenu::removeAllEntry()
{
    entries.clear();
    currentIndex = -1;
    setMax(0.f);
    // The value is reset directly, because setCurrent would refuse index 0 on an empty list.
    value = 0.f;
    setDirty();
}

UTF8StringPtr COptionMenu::getEntry(int32_t index) const
{
    if (index < 0 || index >= getNbEntries())
        return nullptr;
    return entries[static_cast<size_t>(index)].c_str();
}

bool COptionMenu::setCurrent(int32_t index)
{
    if (index < 0 || index >= getNbEntries())
        return false;
    currentIndex = index;
    // The base setValue stores the index without re-entering this class's setValue override.
    CParamDisplay::setValue(static_cast<float>(index));
    setDirty();
    return true;
}

void COptionMenu::setValue(float newValue)
{
    // The offset from vmin is rounded to an index; with vmin 0, a value of 1.6 picks entry 2. An
    // out-of-range result is refused and the current entry stays.
    setCurrent(static_cast<int32_t>(std::lround(newValue - vmin)));
}

void COptionMenu::selectEntry(int32_t index)
{
    if (index < 0 || index >= getNbEntries())
        return;
    beginEdit();
    setCurrent(index);
    valueChanged();
    endEdit();
    invalid();
}

bool COptionMenu::popup()
{
    CFrame* frame = getFrame();
    if (!frame)
        return false;
    CPoint below(size.left, size.bottom);
    // The point below the menu is converted to frame coordinates, because the pop-up is placed on
    // the frame.
    localToFrame(below);
    return popup(frame, below);
}

bool COptionMenu::popup(CFrame* frame, const CPoint& where)
{
    if (!frame || entries.empty())
        return false;
    auto* list = new OptionMenuPopup(this, frame, where);
    frame->setModalView(list);
    // The frame keeps the pop-up as its modal view; forget drops only the reference that new gave
    // this function.
    list->forget();
    return true;
}

void COptionMenu::draw(CDrawContext* context)
{
    drawBack(context);
    drawPlatformText(context, getCurrent());
    setDirty(false);
}

CMouseEventResult COptionMenu::onMouseDown(CPoint&, const CButtonState& buttons)
{
    if (!buttons.isLeftButton())
        return kMouseEventNotHandled;
    popup();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

} // namespace VSTGUI
