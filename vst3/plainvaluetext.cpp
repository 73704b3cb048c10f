// SPDX-License-Identifier: GPL-3.0-or-later
#include "vst3/plainvaluetext.h"

#include "pluginterfaces/base/ustring.h"

#include <cmath>

namespace Steinberg::Vst::Duzi2ZAZ3
{

void printPlainValue(ParamValue plain, int32 precision, String128 text)
{
    UString wrapper(text, str16BufferSize(String128));
    if (!wrapper.printFloat(plain, precision))
        text[0] = 0;
}

bool parsePlainValue(const TChar* text, ParamValue& plain)
{
    if (text == nullptr)
        return false;
    ParamValue parsed = 0.0;
    UString wrapper(const_cast<TChar*>(text), tstrlen(text));
    if (!wrapper.scanFloat(parsed) || !std::isfinite(parsed))
        return false;
    plain = parsed;
    return true;
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
