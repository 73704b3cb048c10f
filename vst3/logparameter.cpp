// SPDX-License-Identifier: GPL-3.0-or-later
#include "vst3/logparameter.h"

#include "vst3/taper.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

LogParameter::LogParameter(const TChar* title, ParamID id, const TChar* units, ParamValue minPlain,
                           ParamValue maxPlain, ParamValue defaultPlain, int32 stepCount,
                           int32 flags, UnitID unitId)
    : TaperedParameter(title, id, units, minPlain, maxPlain, stepCount, flags, unitId)
{
    // The default is set in the body, once the object is a LogParameter, so the default plain
    // value goes through this class's toNormalized and its taper.
    setDefaultPlain(defaultPlain);
}

ParamValue LogParameter::toPlain(ParamValue normalized) const
{
    // The taper gives a position in 0..1, which is scaled onto the plain range.
    return minPlain + (maxPlain - minPlain) * logTaperPosition(normalized);
}

ParamValue LogParameter::toNormalized(ParamValue plain) const
{
    // The plain value is first made a fraction of the range, so 10 in 0..20 gives 0.5. The taper
    // then turns that fraction into the normalized value.
    return logTaperNormalized(static_cast<float>((plain - minPlain) / (maxPlain - minPlain)));
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
