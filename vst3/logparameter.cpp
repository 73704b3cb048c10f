// SPDX-License-Identifier: GPL-3.0-or-later
#include "vst3/logparameter.h"

#include "vst3/plainvaluetext.h"
#include "vst3/taper.h"

#include "pluginterfaces/base/ustring.h"

#include <algorithm>

namespace Steinberg::Vst::Duzi2ZAZ3
{

LogParameter::LogParameter(const TChar* title, ParamID id, const TChar* units, ParamValue minPlain,
                           ParamValue maxPlain, ParamValue defaultPlain, int32 stepCount,
                           int32 flags, UnitID unitId)
    : minPlain(minPlain), maxPlain(maxPlain)
{
    UString(info.title, str16BufferSize(String128)).assign(title);
    if (units != nullptr)
        UString(info.units, str16BufferSize(String128)).assign(units);
    info.stepCount = stepCount;
    info.flags = flags;
    info.id = id;
    info.unitId = unitId;
    info.defaultNormalizedValue = valueNormalized = toNormalized(defaultPlain);
}

void LogParameter::toString(ParamValue normalized, String128 text) const
{
    printPlainValue(toPlain(normalized), precision, text);
}

bool LogParameter::fromString(const TChar* text, ParamValue& normalized) const
{
    ParamValue plain = 0.0;
    if (!parsePlainValue(text, plain))
        return false;
    normalized =
        toNormalized(std::clamp(plain, std::min(minPlain, maxPlain), std::max(minPlain, maxPlain)));
    return true;
}

ParamValue LogParameter::toPlain(ParamValue normalized) const
{
    return minPlain + (maxPlain - minPlain) * logTaperPosition(normalized);
}

ParamValue LogParameter::toNormalized(ParamValue plain) const
{
    return logTaperNormalized(static_cast<float>((plain - minPlain) / (maxPlain - minPlain)));
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
