// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "public.sdk/source/vst/vstparameters.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

// A control with a logarithmic taper: every tenfold change of the normalized
// value moves the control by 5/12 of its range, so the range's minimum sits at
// a normalized 10^-2.4 (about 0.004) and most of the travel covers its top.
class LogParameter : public Parameter
{
public:
    // The default and the current value are the default plain value's
    // normalized value under this taper.
    LogParameter(const TChar* title, ParamID id, const TChar* units, ParamValue minPlain,
                 ParamValue maxPlain, ParamValue defaultPlain, int32 stepCount, int32 flags,
                 UnitID unitId);

    // The plain value with as many decimals as the precision, no units.
    void toString(ParamValue normalized, String128 text) const SMTG_OVERRIDE;
    // A typed plain value, limited to the range.
    bool fromString(const TChar* text, ParamValue& normalized) const SMTG_OVERRIDE;
    ParamValue toPlain(ParamValue normalized) const SMTG_OVERRIDE;
    ParamValue toNormalized(ParamValue plain) const SMTG_OVERRIDE;

    virtual ParamValue getMin() const { return minPlain; }
    virtual void setMin(ParamValue value) { minPlain = value; }
    virtual ParamValue getMax() const { return maxPlain; }
    virtual void setMax(ParamValue value) { maxPlain = value; }

    OBJ_METHODS(LogParameter, Parameter)

protected:
    ParamValue minPlain;
    ParamValue maxPlain;
};

} // namespace Steinberg::Vst::Duzi2ZAZ3
