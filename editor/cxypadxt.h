// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cxypad.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

// An XY pad that is either a plain trackpad or a vector joystick, whose
// handle stays inside the diamond spanned by the midpoints of the pad's
// edges. Inside the pad y grows downwards; the bound parameters see 1 - y, so
// up is 1.
class CXYPadXT : public VSTGUI::CXYPad
{
public:
    explicit CXYPadXT(const VSTGUI::CRect& size);

    void setJoystick(bool state) { joystick = state; }
    bool isJoystick() const { return joystick; }
    bool isDragging() const { return dragging; }

    // Whether (x, y), in pad fractions, lies inside the joystick's diamond.
    bool pointInDiamond(float x, float y) const;

    // A value from outside (the parameters) comes with y pointing up; it is
    // flipped for display, and the joystick ignores one outside its diamond.
    // While dragging the value is the control's own and is stored as it is.
    void setValue(float value) override;

    void draw(VSTGUI::CDrawContext* context) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where,
                                        const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseMoved(VSTGUI::CPoint& where,
                                           const VSTGUI::CButtonState& buttons) override;

private:
    void drawDiamond(VSTGUI::CDrawContext* context);

    bool dragging = false;
    bool joystick = false;
    const float diamondX[4] = {0.0f, 0.5f, 1.0f, 0.5f};
    const float diamondY[4] = {0.5f, 0.0f, 0.5f, 1.0f};
    // Where the joystick was last inside its diamond.
    float lastInsideX = 0.0f;
    float lastInsideY = 0.0f;
};

} // namespace Steinberg::Vst::Duzi2ZAZ3
