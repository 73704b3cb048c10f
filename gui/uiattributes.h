// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cpoint.h"

#include <cstdint>
#include <map>
#include <string>

namespace VSTGUI
{

// The attributes of one element of a UI description, by name.
class UIAttributes
{
public:
    using Map = std::map<std::string, std::string>;

    bool hasAttribute(const std::string& name) const { return values.count(name) != 0; }
    // The value, or null when the attribute is absent.
    const std::string* getAttributeValue(const std::string& name) const;
    void setAttribute(const std::string& name, const std::string& value) { values[name] = value; }
    void removeAttribute(const std::string& name) { values.erase(name); }

    // Typed reads; each answers false (and leaves `value` alone) when the
    // attribute is absent or not of that form.
    bool getPointAttribute(const std::string& name, CPoint& value) const;  // "x, y"
    bool getBooleanAttribute(const std::string& name, bool& value) const;  // "true" or "false"
    bool getIntegerAttribute(const std::string& name, int32_t& value) const;
    bool getDoubleAttribute(const std::string& name, double& value) const;

    Map::const_iterator begin() const { return values.begin(); }
    Map::const_iterator end() const { return values.end(); }

private:
    Map values;
};

} // namespace VSTGUI
