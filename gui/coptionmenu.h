// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cparamdisplay.h"

#include <vector>

namespace VSTGUI
{

class CFrame;

// A display of one entry out of a list; a click opens the list as a pop-up
// over the frame and picking an entry makes it current. The value is the
// current entry's index.
class COptionMenu : public CParamDisplay
{
public:
    COptionMenu(const CRect& size = CRect(0, 0, 0, 0), IControlListener* listener = nullptr,
                int32_t tag = -1, CBitmap* background = nullptr, int32_t style = 0);

    // Adds an entry at the end; answers its index. The value range follows
    // the entry count.
    int32_t addEntry(const UTF8String& title);
    void removeAllEntry();
    int32_t getNbEntries() const { return static_cast<int32_t>(entries.size()); }
    // The entry's title, or null out of range.
    UTF8StringPtr getEntry(int32_t index) const;
    int32_t getCurrentIndex() const { return currentIndex; }
    UTF8StringPtr getCurrent() const { return getEntry(currentIndex); }
    // Makes an entry current without telling the listener.
    bool setCurrent(int32_t index);

    // Opens the pop-up list below the menu (or at `where`, in frame
    // coordinates, for a menu that is not in the view tree, such as a context
    // menu). Answers false if there is nothing to show.
    bool popup();
    bool popup(CFrame* frame, const CPoint& where);
    // Called by the pop-up list when the user picks an entry: makes it
    // current and tells the listener, as one edit.
    void selectEntry(int32_t index);

    void setValue(float value) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

private:
    std::vector<UTF8String> entries;
    int32_t currentIndex = -1;
};

} // namespace VSTGUI
