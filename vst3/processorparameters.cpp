// SPDX-License-Identifier: GPL-3.0-or-later
// Processor: the host's conversions between a parameter's normalized value,
// its plain value and its text. Hosts pass anything here (values far outside
// 0..1, NaN, texts that are not valid UTF-16), so every value is limited to
// 0..1 before a parameter converts it, and every answer lies within 0..1.
#include "vst3/processor.h"

#include "pluginterfaces/base/ustring.h"

#include <algorithm>
#include <cmath>

namespace Steinberg::Vst::Duzi2ZAZ3
{

namespace
{

// A normalized value a parameter can convert: limited to 0..1, NaN as 0.
ParamValue limitNormalized(ParamValue value)
{
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

} // namespace

tresult PLUGIN_API Processor::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                    String128 string)
try
{
    if (string == nullptr)
        return kInvalidArgument;
    string[0] = 0;
    if (!std::isfinite(valueNormalized))
        return kInvalidArgument;
    const Parameter* parameter = getParameterObject(id);
    if (parameter == nullptr)
        return kResultFalse;
    // Written into a buffer of our own first, so the host's sees at most a
    // terminated String128 whatever the parameter class does.
    String128 text{};
    parameter->toString(std::clamp(valueNormalized, 0.0, 1.0), text);
    text[127] = 0;
    std::copy_n(text, 128, string);
    return kResultOk;
}
catch (...)
{
    if (string != nullptr)
        string[0] = 0;
    return kInternalError;
}

tresult PLUGIN_API Processor::getParamValueByString(ParamID id, TChar* string,
                                                    ParamValue& valueNormalized)
try
{
    if (string == nullptr)
        return kInvalidArgument;
    const Parameter* parameter = getParameterObject(id);
    if (parameter == nullptr)
        return kResultFalse;
    ParamValue parsed = 0.0;
    if (!parameter->fromString(string, parsed) || !std::isfinite(parsed))
        return kResultFalse;
    valueNormalized = std::clamp(parsed, 0.0, 1.0);
    return kResultOk;
}
catch (...)
{
    // The SDK's parameter classes convert the text to UTF-8 and throw on
    // text that is not valid UTF-16: such a text is no value.
    return kResultFalse;
}

ParamValue PLUGIN_API Processor::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
try
{
    return SingleComponentEffect::normalizedParamToPlain(id, limitNormalized(valueNormalized));
}
catch (...)
{
    return 0.0;
}

ParamValue PLUGIN_API Processor::plainParamToNormalized(ParamID id, ParamValue plainValue)
try
{
    return limitNormalized(SingleComponentEffect::plainParamToNormalized(id, plainValue));
}
catch (...)
{
    return 0.0;
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
