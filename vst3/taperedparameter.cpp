// SPDX-License-Identifier: GPL-3.0-or-later
#include "vst3/taperedparameter.h"

#include "vst3/plainvaluetext.h"

#include "pluginterfaces/base/ustring.h"

#include <algorithm>
#include <cmath>

namespace Steinberg::Vst::Duzi2ZAZ3
{

TaperedParameter::TaperedParameter(const TChar* title, ParamID id, const TChar* units,
                                   ParamValue minPlain, ParamValue maxPlain, int32 stepCount,
                                   int32 flags, UnitID unitId)
    : minPlain(minPlain), maxPlain(maxPlain)
{
    // The title and units go into info's fixed String128 buffers. When units is null, the units
    // buffer is left as it was.
    UString(info.title, str16BufferSize(String128)).assign(title);
    if (units != nullptr)
        UString(info.units, str16BufferSize(String128)).assign(units);
    info.stepCount = stepCount;
    info.flags = flags;
    info.id = id;
    info.unitId = unitId;
}

void TaperedParameter::setDefaultPlain(ParamValue defaultPlain)
{
    // The default reported to the host and the current value take the same normalized number, so a
    // new parameter starts at its default.
    info.defaultNormalizedValue = valueNormalized = toNormalized(defaultPlain);
}

void TaperedParameter::toString(ParamValue normalized, String128 text) const
{
    // Infinity is treated like NaN and gives empty text.
    if (!std::isfinite(normalized))
    {
        text[0] = 0;
        return;
    }
    // The clamp means an out-of-range value such as 1.2 shows the maximum's text.
    printPlainValue(toPlain(std::clamp(normalized, 0.0, 1.0)), precision, text);
}

bool TaperedParameter::fromString(const TChar* text, ParamValue& normalized) const
{
    ParamValue plain = 0.0;
    // Unparsable text returns false and leaves normalized untouched.
    if (!parsePlainValue(text, plain))
        return false;
    // The taper's approximations can put the range's ends a hair outside
    // 0..1 (the minimum of a volt/octave control at about -2.4e-7).
    const ParamValue limited =
        std::clamp(plain, std::min(minPlain, maxPlain), std::max(minPlain, maxPlain));
    // min and max make a reversed range work too. For a 20 to 20000 range, typing 5 becomes 20
    // before conversion, and the final clamp absorbs the taper's small overshoot.
    normalized = std::clamp(toNormalized(limited), 0.0, 1.0);
    return true;
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
