// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/controlitems.h"

#include <string_view>

std::vector<std::string> controlItems(const ControlDescriptor& control)
{
    std::vector<std::string> items;
    // A null list is read as empty text, which still gives one empty item rather than none.
    const std::string_view list(control.enumList != nullptr ? control.enumList : "");
    size_t start = 0;
    while (true)
    {
        const size_t comma = list.find(',', start);
        // With no comma left, substr to npos takes the rest of the list, so "a,,b" gives a, an
        // empty item and b, and a trailing comma adds a final empty item.
        std::string item(
            list.substr(start, comma == std::string_view::npos ? list.npos : comma - start));
        if (item == "SWITCH_OFF")
            item = "OFF";
        else if (item == "SWITCH_ON")
            item = "ON";
        items.push_back(std::move(item));
        if (comma == std::string_view::npos)
            return items;
        start = comma + 1;
    }
}
