// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/ccontrol.h"

namespace VSTGUI
{

// A two-state button: a click flips the value between min and max. Its bitmap
// holds two frames stacked vertically, off above on.
class COnOffButton : public CControl
{
public:
    COnOffButton(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
                 CBitmap* background = nullptr);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
};

} // namespace VSTGUI
