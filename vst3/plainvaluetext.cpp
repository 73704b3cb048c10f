// SPDX-License-Identifier: GPL-3.0-or-later
#include "vst3/plainvaluetext.h"

#include <cmath>
#include <cstdio>

namespace Steinberg::Vst::Duzi2ZAZ3
{

namespace
{

// Characters of a String128, terminator included.
constexpr int kTextCapacity = 128;

} // namespace

void printPlainValue(ParamValue plain, int32 precision, String128 text)
{
    // Printed into a bounded buffer first: a huge value or precision must
    // not run past the host's 128 characters.
    char ascii[kTextCapacity];
    const int length = std::snprintf(ascii, sizeof ascii, "%.*f", precision, plain);
    if (length < 0 || length >= kTextCapacity)
    {
        text[0] = 0;
        return;
    }
    for (int k = 0; k <= length; ++k)
        text[k] = static_cast<TChar>(ascii[k]);
}

bool parsePlainValue(const TChar* text, ParamValue& plain)
{
    if (text == nullptr)
        return false;
    // A number is written in ASCII and fits a String128; anything else
    // (other characters, unpaired surrogates, endless text) is no number.
    char ascii[kTextCapacity];
    int length = 0;
    for (; text[length] != 0; ++length)
    {
        if (length == kTextCapacity - 1 || text[length] >= 0x80)
            return false;
        ascii[length] = static_cast<char>(text[length]);
    }
    ascii[length] = 0;
    double parsed = 0.0;
    if (std::sscanf(ascii, "%lf", &parsed) != 1 || !std::isfinite(parsed))
        return false;
    plain = parsed;
    return true;
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
