// SPDX-License-Identifier: GPL-3.0-or-later
#include "vst3/voltoctaveparameter.h"

#include "vst3/taper.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

VoltOctaveParameter::VoltOctaveParameter(const TChar* title, ParamID id, const TChar* units,
                                         ParamValue minPlain, ParamValue maxPlain,
                                         ParamValue defaultPlain, int32 stepCount, int32 flags,
                                         UnitID unitId)
    : TaperedParameter(title, id, units, minPlain, maxPlain, stepCount, flags, unitId)
{
    // Set in the body, not the initializer list, because here virtual calls already reach this
    // class's toNormalized, so the default is placed under this taper.
    setDefaultPlain(defaultPlain);
}

ParamValue VoltOctaveParameter::toPlain(ParamValue normalized) const
{
    // voltOctavePosition gives a fraction of the range that is scaled linearly back into it; a
    // fraction of 0 yields minPlain and 1 yields maxPlain.
    return minPlain + (maxPlain - minPlain) * voltOctavePosition(normalized, minPlain, maxPlain);
}

ParamValue VoltOctaveParameter::toNormalized(ParamValue plain) const
{
    // Delegates the whole inverse to voltOctaveNormalized with the same bounds; it must stay the
    // inverse of toPlain for values to round-trip.
    return voltOctaveNormalized(plain, minPlain, maxPlain);
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
