// SPDX-License-Identifier: GPL-3.0-or-later
// The LV2 port layout of an effect whose control names do not make symbols
// by themselves: symbols are what hosts save, so they must be valid, unique
// and the same on every build.
#include "framework/plugin.h"
#include "lv2/portlayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class NamedEffect : public CPlugIn
{
public:
    explicit NamedEffect(const std::vector<const char*>& names)
    {
        values.resize(names.size());
        for (size_t k = 0; k < names.size(); ++k)
        {
            ControlDefinition definition;
            definition.controlId = static_cast<uint32_t>(k);
            definition.name = names[k];
            definition.valueType = FloatValue;
            definition.maxValue = 1.0f;
            definition.floatVariable = &values[k];
            registerControl(definition);
        }
        buildControlMap();
    }

    std::vector<float> values;
};

TEST(Lv2PortLayout, SymbolsAreValidUniqueAndInListOrder)
{
    const struct
    {
        const char* name;
        const char* symbol;
    } cases[] = {
        {"Gain", "gain"},
        {"GAIN", "gain_2"},          // same symbol as an earlier control
        {"enabled", "enabled_2"},    // a fixed port's symbol
        {"2nd Stage", "_2nd_stage"}, // a digit first, a space
        {"Wah-Wah", "wah_wah"},
        {"\xC3\x9C"
         "ber",
         "__ber"}, // not ASCII
        {"", "_"},
    };
    std::vector<const char*> names;
    for (const auto& c : cases)
        names.push_back(c.name);
    NamedEffect effect(names);
    const PortLayout layout(effect);
    ASSERT_EQ(layout.ports().size(), PortLayout::kFirstControl + names.size());
    for (size_t k = 0; k < names.size(); ++k)
    {
        const PortLayout::Port* port = layout.portOfControl(static_cast<int32_t>(k));
        ASSERT_NE(port, nullptr) << cases[k].name;
        EXPECT_EQ(port->index, PortLayout::kFirstControl + k);
        EXPECT_EQ(port->symbol, cases[k].symbol) << '"' << cases[k].name << '"';
    }
}

TEST(Lv2PortLayout, MetersFollowEveryControlInput)
{
    NamedEffect effect({"Drive", "Level", "Tone"});
    effect.getControl(1)->kind = MeterControl;
    const PortLayout layout(effect);
    const PortLayout::Port* drive = layout.portOfControl(0);
    const PortLayout::Port* level = layout.portOfControl(1);
    const PortLayout::Port* tone = layout.portOfControl(2);
    ASSERT_TRUE(drive && level && tone);
    EXPECT_EQ(drive->kind, PortLayout::ControlInput);
    EXPECT_EQ(tone->kind, PortLayout::ControlInput);
    EXPECT_EQ(tone->index, PortLayout::kFirstControl + 1);
    EXPECT_EQ(level->kind, PortLayout::MeterOutput);
    EXPECT_EQ(level->index, PortLayout::kFirstControl + 2);
}

} // namespace
