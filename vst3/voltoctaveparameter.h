// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vst3/taperedparameter.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

// A control with an exponential taper: equal travel multiplies the plain
// value by equal ratios, as octaves of a frequency do.
class VoltOctaveParameter : public TaperedParameter
{
public:
    // The default and the current value are the default plain value's
    // normalized value under this taper.
    VoltOctaveParameter(const TChar* title, ParamID id, const TChar* units, ParamValue minPlain,
                        ParamValue maxPlain, ParamValue defaultPlain, int32 stepCount, int32 flags,
                        UnitID unitId);

    ParamValue toPlain(ParamValue normalized) const SMTG_OVERRIDE;
    ParamValue toNormalized(ParamValue plain) const SMTG_OVERRIDE;

    OBJ_METHODS(VoltOctaveParameter, TaperedParameter)
};

} // namespace Steinberg::Vst::Duzi2ZAZ3
