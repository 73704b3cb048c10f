// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vst3/taperedparameter.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

// A control with a logarithmic taper: every tenfold change of the normalized
// value moves the control by 5/12 of its range, so the range's minimum sits at
// a normalized 10^-2.4 (about 0.004) and most of the travel covers its top.
class LogParameter : public TaperedParameter
{
public:
    // The default and the current value are the default plain value's
    // normalized value under this taper.
    LogParameter(const TChar* title, ParamID id, const TChar* units, ParamValue minPlain,
                 ParamValue maxPlain, ParamValue defaultPlain, int32 stepCount, int32 flags,
                 UnitID unitId);

    ParamValue toPlain(ParamValue normalized) const SMTG_OVERRIDE;
    ParamValue toNormalized(ParamValue plain) const SMTG_OVERRIDE;

    OBJ_METHODS(LogParameter, TaperedParameter)
};

} // namespace Steinberg::Vst::Duzi2ZAZ3
