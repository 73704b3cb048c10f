// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/ccontrol.h"

namespace VSTGUI
{

// A LED meter: the lit part of the on bitmap grows with the value, the off
// bitmap fills the rest. A falling value sinks by at most the decrease step
// per draw.
class CVuMeter : public CControl
{
public:
    CVuMeter(const CRect& size, CBitmap* onBitmap, CBitmap* offBitmap, int32_t nbLed,
             int32_t style = kVertical);
    ~CVuMeter() override;

    void setOnBitmap(CBitmap* bitmap) { setBackground(bitmap); }
    CBitmap* getOnBitmap() const { return getBackground(); }
    void setOffBitmap(CBitmap* bitmap);
    CBitmap* getOffBitmap() const { return offBitmap; }
    void setNbLed(int32_t count) { nbLed = count; }
    int32_t getNbLed() const { return nbLed; }
    void setStyle(int32_t newStyle) { style = newStyle; }
    int32_t getStyle() const { return style; }
    void setDecreaseStepValue(float step) { decreaseValue = step; }
    float getDecreaseStepValue() const { return decreaseValue; }

    // The on and off areas both cover the view.
    void setViewSize(const CRect& rect, bool invalid = true) override;
    void draw(CDrawContext* context) override;
    // The old value holds the level shown, which decays between draws, so
    // marking the view clean leaves it alone.
    void setDirty(bool state = true) override;

protected:
    CBitmap* offBitmap = nullptr;
    int32_t nbLed;
    int32_t style;
    float decreaseValue = 0.1f;
    CRect rectOn;
    CRect rectOff;
};

} // namespace VSTGUI
