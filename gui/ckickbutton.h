// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/ccontrol.h"

namespace VSTGUI
{

// A momentary button: max while pressed with the pointer over it, min once
// released. Its bitmap holds the released frame above the pressed one.
class CKickButton : public CControl
{
public:
    CKickButton(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
                const CPoint& offset = CPoint(0, 0));

    void setHeightOfOneImage(CCoord height) { heightOfOneImage = height; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    void setBackgroundOffset(const CPoint& newOffset) { offset = newOffset; }
    const CPoint& getBackgroundOffset() const { return offset; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

protected:
    // The value when the press began.
    float fEntryState = 0.f;

private:
    CPoint offset;
    CCoord heightOfOneImage;
};

} // namespace VSTGUI
