// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/ccontrol.h"
#include "gui/vstguieditorinterface.h"

namespace VSTGUI
{

// A knob drawn as one frame of a vertical strip of images, picked by its
// value. It turns by dragging in the frame's knob mode (circular, relative
// circular or linear) and by the mouse wheel.
class CAnimKnob : public CControl
{
public:
    CAnimKnob(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
              const CPoint& offset = CPoint(0, 0));

    // Height of one frame of the strip; the frame count follows from the
    // bitmap unless set afterwards.
    void setHeightOfOneImage(CCoord height);
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    void setNumSubPixmaps(int32_t count) { subPixmaps = count; }
    int32_t getNumSubPixmaps() const { return subPixmaps; }
    void setInverseBitmap(bool state) { inverseBitmap = state; }
    bool getInverseBitmap() const { return inverseBitmap; }
    // The arc the value covers, in radians, clockwise from the positive x axis.
    void setStartAngle(float radians) { startAngle = radians; }
    float getStartAngle() const { return startAngle; }
    void setRangeAngle(float radians) { rangeAngle = radians; }
    float getRangeAngle() const { return rangeAngle; }
    // How much finer a linear drag gets with the zoom modifier.
    void setZoomFactor(float factor) { zoomFactor = factor; }
    float getZoomFactor() const { return zoomFactor; }
    // The image frame the current value shows.
    int32_t getFrameIndex() const;

    void setBackground(CBitmap* bitmap) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;

private:
    // The value whose angle points at `where` (parent coordinates).
    float valueFromPoint(const CPoint& where) const;
    void updateSubPixmaps();

    CPoint offset;
    CCoord heightOfOneImage;
    int32_t subPixmaps = 0;
    bool inverseBitmap = false;
    float startAngle;
    float rangeAngle;
    float zoomFactor = 1.5f;

    // Drag state.
    int32_t dragMode = kCircularMode;
    CPoint firstPoint;
    CPoint lastPoint;
    float entryValue = 0.f;
    float startValue = 0.f;
    float coef = 0.f;
    CButtonState oldButtons;
};

} // namespace VSTGUI
