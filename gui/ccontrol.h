// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cview.h"

namespace VSTGUI
{

class IControlListener;

// Style bits of controls.
enum CControlStyle : int32_t
{
    kHorizontal = 1 << 0,
    kVertical = 1 << 1,
    kShadowText = 1 << 2,
    k3DIn = 1 << 3,
    k3DOut = 1 << 4,
    kNoTextStyle = 1 << 11,
    kNoDrawStyle = 1 << 12,
    kNoFrame = 1 << 14,
    kRoundRectStyle = 1 << 15,
};

// A view with a value in [min, max], a tag and a listener that hears the
// user's changes. The value is the control's own; a bound parameter is kept
// in step by whoever listens.
class CControl : public CView
{
public:
    CControl(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
             CBitmap* background = nullptr);

    // Sets the value, limited to [min, max]; the listener is not told.
    virtual void setValue(float value);
    float getValue() const { return value; }
    void setValueNormalized(float normalized);
    float getValueNormalized() const;

    void setMin(float minimum) { vmin = minimum; }
    float getMin() const { return vmin; }
    void setMax(float maximum) { vmax = maximum; }
    float getMax() const { return vmax; }
    float getRange() const { return vmax - vmin; }
    void setOldValue(float old) { oldValue = old; }
    float getOldValue() const { return oldValue; }
    void setDefaultValue(float defaultValue) { this->defaultValue = defaultValue; }
    float getDefaultValue() const { return defaultValue; }
    // Step of one wheel notch, as a fraction of the range.
    void setWheelInc(float increment) { wheelInc = increment; }
    float getWheelInc() const { return wheelInc; }

    virtual void setTag(int32_t newTag) { tag = newTag; }
    int32_t getTag() const { return tag; }
    virtual void setListener(IControlListener* newListener) { listener = newListener; }
    IControlListener* getListener() const { return listener; }

    // Tells the listener the user changed the value.
    virtual void valueChanged();
    // Bracket a user gesture; nested calls count, the listener hears the outermost pair.
    void beginEdit();
    void endEdit();
    bool isEditing() const { return editing > 0; }

    // Limits the value to [min, max].
    void bounceValue();
    // A left click with the default-value modifier resets the value as one
    // edit; answers whether it did.
    bool checkDefaultValue(CButtonState buttons);

    // A control is dirty while its value differs from the one last drawn.
    void setDirty(bool state = true) override;
    bool isDirty() const override;

protected:
    float value = 0.f;
    float vmin = 0.f;
    float vmax = 1.f;
    float oldValue = 1.f;
    float defaultValue = 0.5f;
    float wheelInc = 0.1f;
    int32_t tag;
    IControlListener* listener;

private:
    int32_t editing = 0;
};

} // namespace VSTGUI
