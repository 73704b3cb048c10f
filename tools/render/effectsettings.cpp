// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render/effectsettings.h"

#include "framework/plugin.h"
#include "tools/render/rendererror.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace
{

// Keeps empty items, so item indices stay equal to positions in the list. "a,,b" gives a, "" and
// b, and an empty list gives one empty item.
std::vector<std::string> splitItems(const char* list)
{
    std::vector<std::string> items;
    std::string item;
    for (const char* c = list; *c; ++c)
    {
        if (*c == ',')
        {
            items.push_back(item);
            item.clear();
        }
        else
            item += *c;
    }
    items.push_back(item);
    return items;
}

// Separates names with ", ". An empty vector gives an empty string.
std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// %g keeps plain numbers short: 0.5 prints as 0.5, 20000 as 20000 and 1000000 as 1e+06.
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Compares without regard to case, so tHump, THUMP and thump all match.
bool sameName(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// A whole decimal number in text, or false.
bool parseInteger(const std::string& text, long& value)
{
    // The empty check stops "" from reading as 0. The end check rejects trailing text such as
    // "3x", and errno rejects values beyond long's range. Leading spaces are still accepted by
    // strtol.
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

bool isEnum(const ControlDescriptor& control)
{
    return control.valueType == EnumValue;
}

} // namespace

EffectSettings::EffectSettings(CPlugIn& effect) : effect(effect) {}

// Stops at the first null or empty name, with kPresetCount as the cap, so the count ends at the
// first blank slot.
int EffectSettings::presetCount() const
{
    int count = 0;
    while (count < kPresetCount && effect.presetNames[count] && effect.presetNames[count][0])
        ++count;
    return count;
}

const char* EffectSettings::presetName(int index) const
{
    return effect.presetNames[index];
}

// A number in range is tried before names, so a preset named "3" is found by name only when 3 is
// not a valid index. Among names, the first case-insensitive match wins.
int EffectSettings::findPreset(const std::string& numberOrName) const
{
    long index = -1;
    if (parseInteger(numberOrName, index) && index >= 0 && index < presetCount())
        return static_cast<int>(index);
    for (int i = 0; i < presetCount(); ++i)
        if (sameName(numberOrName, presetName(i)))
            return i;
    // The error lists every preset as "index name" so the user can retry with either form.
    std::vector<std::string> names;
    for (int i = 0; i < presetCount(); ++i)
        names.push_back(std::to_string(i) + " " + presetName(i));
    throw RenderError("unknown preset '" + numberOrName + "'; presets: " + joined(names));
}

// Splits at the first '=', so the value itself may contain '='. An empty name is rejected here,
// while an empty value goes on to the checks below.
EffectSettings::Assignment EffectSettings::parseAssignment(const std::string& text) const
{
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        throw RenderError("--set '" + text + "': expected NAME=VALUE, e.g. TS_Type=tHump");
    const std::string name = text.substr(0, equals);
    const std::string value = text.substr(equals + 1);

    const int count = static_cast<int>(effect.getControlCount());
    int position = -1;
    // The first control whose name matches without regard to case is used.
    for (int i = 0; i < count && position < 0; ++i)
        if (sameName(name, effect.getControl(i)->name))
            position = i;
    if (position < 0)
    {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back(effect.getControl(i)->name);
        throw RenderError("unknown control '" + name + "'; controls: " + joined(names));
    }
    const ControlDescriptor& control = *effect.getControl(position);

    // An enum accepts an item's name or its index. Items beyond maxValue are never matched, so a
    // list longer than the range cannot select an out-of-range item.
    if (isEnum(control))
    {
        const std::vector<std::string> items = splitItems(control.enumList);
        const long last = static_cast<long>(control.maxValue);
        for (long i = 0; i < static_cast<long>(items.size()) && i <= last; ++i)
            if (sameName(value, items[static_cast<size_t>(i)].c_str()))
                return {position, static_cast<float>(i)};
        // Numeric fallback: "2" picks item 2 only if it lies between minValue and maxValue.
        long index = -1;
        if (parseInteger(value, index) && index >= static_cast<long>(control.minValue) &&
            index <= last)
            return {position, static_cast<float>(index)};
        throw RenderError(std::string(control.name) + "=" + value + ": not an item of " +
                          control.name + "; items: " + joined(items));
    }

    // The whole text must be a finite number, so "", "1.5x", "inf" and "nan" all fail.
    char* end = nullptr;
    const double parsed = std::strtod(value.c_str(), &end);
    if (value.empty() || *end != '\0' || !std::isfinite(parsed))
        throw RenderError(std::string(control.name) + "=" + value + ": not a number");
    // The range check is made on the float that will be stored, not on the parsed double.
    const float plain = static_cast<float>(parsed);
    if (plain < control.minValue || plain > control.maxValue)
        throw RenderError(std::string(control.name) + "=" + value + ": out of range " +
                          describeValue(control, control.minValue) + " to " +
                          describeValue(control, control.maxValue));
    return {position, plain};
}

// Maps each preset value onto 0..1 as (value - min) / span. For example, 3 on a 0..10 control
// becomes 0.3. A control whose span is zero gets 0.
void EffectSettings::applyPreset(CPlugIn& effect, int index)
{
    // A host's program change sets every control but the appended ones from
    // the preset's value mapped onto 0..1, so the renderer does the same.
    const int count = static_cast<int>(effect.getControlCount());
    for (int i = 0; i < count; ++i)
    {
        if (effect.isAppendedControl(static_cast<uint32_t>(i)))
            continue;
        const ControlDescriptor& control = *effect.getControl(i);
        const double span = static_cast<double>(control.maxValue) - control.minValue;
        const double normalized =
            span > 0.0 ? (control.presetValues[index] - control.minValue) / span : 0.0;
        effect.setNormalized(i, static_cast<float>(normalized), false);
    }
}

// Sets the plain value as given. Values from parseAssignment have already been checked against the
// range.
void EffectSettings::apply(CPlugIn& effect, const Assignment& assignment)
{
    effect.setPlain(assignment.position, assignment.plainValue);
}

// An enum value is rounded to the nearest index and shown as that item's name. An index outside
// the list falls through to the number, so 7 on a three-item list prints "7". Units follow the
// number when the control has any.
std::string EffectSettings::describeValue(const ControlDescriptor& control, double value) const
{
    if (isEnum(control))
    {
        const std::vector<std::string> items = splitItems(control.enumList);
        const long index = std::lround(value);
        if (index >= 0 && index < static_cast<long>(items.size()))
            return items[static_cast<size_t>(index)];
    }
    std::string text = number(value);
    if (control.units && control.units[0])
        text += std::string(" ") + control.units;
    return text;
}

void EffectSettings::listPresets(std::FILE* out) const
{
    for (int i = 0; i < presetCount(); ++i)
        std::fprintf(out, "%2d  %s\n", i, presetName(i));
}

// Prints one row per control. An enum control gets a second row listing its items, indented past
// the name column.
void EffectSettings::listControls(std::FILE* out) const
{
    std::fprintf(out, "%-16s %-22s %s\n", "control", "range", "default");
    const int count = static_cast<int>(effect.getControlCount());
    for (int i = 0; i < count; ++i)
    {
        const ControlDescriptor& control = *effect.getControl(i);
        const std::string range =
            isEnum(control)
                ? "item"
                : number(control.minValue) + " to " + number(control.maxValue) +
                      (control.units[0] ? std::string(" ") + control.units : std::string());
        std::fprintf(out, "%-16s %-22s %s\n", control.name, range.c_str(),
                     describeValue(control, control.defaultValue).c_str());
        if (isEnum(control))
            std::fprintf(out, "%-16s items: %s\n", "",
                         joined(splitItems(control.enumList)).c_str());
    }
}
