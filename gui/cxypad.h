// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cparamdisplay.h"

namespace VSTGUI
{

// A square area with a round handle that sets two values at once. Both live
// in the control's one value: x to three decimals in the first digits, y in
// the digits after them. Inside the pad y grows downwards.
class CXYPad : public CParamDisplay
{
public:
    explicit CXYPad(const CRect& size = CRect(0, 0, 0, 0));

    // Whether a drag ends once the pointer leaves the pad.
    void setStopTrackingOnMouseExit(bool state) { stopTrackingOnMouseExit = state; }
    bool getStopTrackingOnMouseExit() const { return stopTrackingOnMouseExit; }

    static float calculateValue(float x, float y);
    static void calculateXY(float value, float& x, float& y);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

protected:
    // Draws the handle at (x, y) in the font colour.
    void drawHandle(CDrawContext* context, float x, float y);

private:
    bool stopTrackingOnMouseExit = false;
};

} // namespace VSTGUI
