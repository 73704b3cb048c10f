// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/uiattributes.h"

#include <cerrno>
#include <cstdlib>

namespace VSTGUI
{
namespace
{
// Reads a number that fills the whole text but for surrounding blanks.
bool parseNumber(const std::string& text, double& value)
{
    const char* start = text.c_str();
    char* end = nullptr;
    // strtod sets errno only on error, so a leftover ERANGE from earlier would otherwise reject a
    // good number.
    errno = 0;
    const double parsed = std::strtod(start, &end);
    // Fails when no number was read or the number is out of range; strtod itself skips leading
    // blanks.
    if (end == start || errno == ERANGE)
        return false;
    // Only blanks and tabs may follow the number: "2.5 " is read, "2.5px" is rejected.
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return false;
    value = parsed;
    return true;
}
} // namespace

const std::string* UIAttributes::getAttributeValue(const std::string& name) const
{
    auto found = values.find(name);
    return found == values.end() ? nullptr : &found->second;
}

bool UIAttributes::getPointAttribute(const std::string& name, CPoint& value) const
{
    const std::string* text = getAttributeValue(name);
    if (!text)
        return false;
    // The text is split at the first comma: "10, 20" gives "10" and " 20", and a second comma
    // makes the y part fail.
    const size_t comma = text->find(',');
    double x = 0;
    double y = 0;
    if (comma == std::string::npos || !parseNumber(text->substr(0, comma), x) ||
        !parseNumber(text->substr(comma + 1), y))
        return false;
    value = CPoint(x, y);
    return true;
}

bool UIAttributes::getBooleanAttribute(const std::string& name, bool& value) const
{
    const std::string* text = getAttributeValue(name);
    // The match is exact and case-sensitive: "True" and "1" are rejected.
    if (!text || (*text != "true" && *text != "false"))
        return false;
    value = *text == "true";
    return true;
}

bool UIAttributes::getIntegerAttribute(const std::string& name, int32_t& value) const
{
    double number = 0;
    // Fractions are rejected: "3.0" gives 3, while "3.5" answers false.
    if (!getDoubleAttribute(name, number) || number != static_cast<int32_t>(number))
        return false;
    value = static_cast<int32_t>(number);
    return true;
}

bool UIAttributes::getDoubleAttribute(const std::string& name, double& value) const
{
    const std::string* text = getAttributeValue(name);
    return text && parseNumber(*text, value);
}

} // namespace VSTGUI
