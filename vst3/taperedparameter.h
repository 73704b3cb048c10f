// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "public.sdk/source/vst/vstparameters.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

// A control whose plain range is mapped through a taper: the text, typing and
// range handling common to every taper. A subclass supplies toPlain and
// toNormalized, and sets the default from its own toNormalized once it is
// built (a base constructor would reach only this class's conversion).
class TaperedParameter : public Parameter
{
public:
    // The plain value with as many decimals as the precision, no units; the
    // normalized value limited to 0..1 first, an empty text for NaN.
    void toString(ParamValue normalized, String128 text) const SMTG_OVERRIDE;
    // A typed plain value, limited to the range; the result within 0..1.
    bool fromString(const TChar* text, ParamValue& normalized) const SMTG_OVERRIDE;

    virtual ParamValue getMin() const { return minPlain; }
    virtual void setMin(ParamValue value) { minPlain = value; }
    virtual ParamValue getMax() const { return maxPlain; }
    virtual void setMax(ParamValue value) { maxPlain = value; }

    OBJ_METHODS(TaperedParameter, Parameter)

protected:
    TaperedParameter(const TChar* title, ParamID id, const TChar* units, ParamValue minPlain,
                     ParamValue maxPlain, int32 stepCount, int32 flags, UnitID unitId);

    // Called by the subclass's constructor.
    void setDefaultPlain(ParamValue defaultPlain);

    ParamValue minPlain;
    ParamValue maxPlain;
};

} // namespace Steinberg::Vst::Duzi2ZAZ3
