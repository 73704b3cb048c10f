// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cview.h"

namespace VSTGUI
{

class CFrame;
class COptionMenu;

// The open list of an option menu, shown by `frame` as its modal view. It
// lies in the frame at `anchor` (moved to stay inside), in as many columns as
// the frame's height needs. A click on an entry picks it; a click outside,
// or Escape, closes the list unchanged; the arrow keys and Return pick by keyboard.
class OptionMenuPopup : public CView
{
public:
    OptionMenuPopup(COptionMenu* menu, CFrame* frame, const CPoint& anchor);
    ~OptionMenuPopup() override;

    // The entry under a point in frame coordinates, or -1.
    int32_t entryAt(const CPoint& where) const;
    CRect entryRect(int32_t index) const;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;

private:
    void close();
    void pick(int32_t index);
    void redraw();

    COptionMenu* menu;
    CFrame* frame;
    CCoord rowHeight;
    CCoord columnWidth;
    int32_t rowsPerColumn;
    int32_t hovered;
};

} // namespace VSTGUI
