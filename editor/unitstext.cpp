// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/unitstext.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

std::string trimUnits(const char* units)
{
    // Null units read as none.
    if (!units)
        return {};
    const std::string text(units);
    constexpr const char* kBlanks = " \t\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return {};
    // first was found, so find_last_not_of finds a character too; for "  a  " first and last are
    // both 2, giving substr(2, 1), which is "a".
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string withUnits(const std::string& text, const std::string& units)
{
    return units.empty() ? text : text + " " + units;
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
