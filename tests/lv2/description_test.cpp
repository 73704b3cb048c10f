// SPDX-License-Identifier: GPL-3.0-or-later
// The generated description as a host reads it, against the control list it
// was generated from.
#include "lv2host.h"

#include "effect/quarnel.h"
#include "lv2/orvexuris.h"
#include "lv2/portlayout.h"

#include <lv2/core/lv2.h>
#include <lv2/port-props/port-props.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

namespace
{

using lv2host::World;

// Owns one lilv URI node made in the shared world and frees it when the scope ends; copying is
// deleted so two objects never free the same node.
struct Node
{
    explicit Node(const char* uri) : node(lilv_new_uri(World::get().world, uri)) {}
    ~Node() { lilv_node_free(node); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    LilvNode* node;
};

// LV2 symbols: [_a-zA-Z][_a-zA-Z0-9]*
bool isValidSymbol(const std::string& symbol)
{
    // A character counts as a word character when it is an underscore or alphanumeric; the cast to
    // unsigned char keeps bytes above 127 valid arguments for the <cctype> calls.
    const auto word = [](char c)
    { return c == '_' || std::isalnum(static_cast<unsigned char>(c)); };
    // The empty symbol fails, a leading digit fails even though digits are allowed later, and any
    // other character fails through all_of: "_2nd_stage" passes, "2nd" and "wah-wah" do not.
    return !symbol.empty() && std::isdigit(static_cast<unsigned char>(symbol.front())) == 0 &&
           std::all_of(symbol.begin(), symbol.end(), word);
}

// Builds a temporary node for the property URI and asks lilv whether the port lists it as a port
// property; the node is freed when this returns.
bool hasProperty(const LilvPort* port, const char* property)
{
    const Node node(property);
    return lilv_port_has_property(World::get().plugin, port, node.node);
}

TEST(Lv2Description, NamesTheDistortionPluginWithItsStateAndLatency)
{
    const LilvPlugin* plugin = World::get().plugin;
    ASSERT_NE(plugin, nullptr);
    // lilv_plugin_get_name hands back a new node that the caller owns, so it is freed once the
    // comparison is done.
    LilvNode* name = lilv_plugin_get_name(plugin);
    EXPECT_STREQ(lilv_node_as_string(name), "Orvex");
    lilv_node_free(name);
    EXPECT_STREQ(lilv_node_as_uri(lilv_plugin_class_get_uri(lilv_plugin_get_class(plugin))),
                 LV2_CORE__DistortionPlugin);
    const Node state(LV2_STATE__interface);
    EXPECT_TRUE(lilv_plugin_has_extension_data(plugin, state.node));
    EXPECT_TRUE(lilv_plugin_has_latency(plugin));
    // The latency port's position in the description must match the index the port layout assigns
    // to it.
    EXPECT_EQ(lilv_plugin_get_latency_port_index(plugin), PortLayout::kLatency);
    const Node enabled(LV2_CORE__enabled);
    const Node input(LV2_CORE__InputPort);
    // Hosts find the bypass switch as the input port designated lv2:enabled, so the test searches
    // for it the same way, not by symbol.
    const LilvPort* enable = lilv_plugin_get_port_by_designation(plugin, input.node, enabled.node);
    ASSERT_NE(enable, nullptr);
    EXPECT_EQ(lilv_port_get_index(plugin, enable), PortLayout::kEnabled);
}

TEST(Lv2Description, HasOneControlPortPerControlWithItsRangeAndItems)
{
    const LilvPlugin* plugin = World::get().plugin;
    ASSERT_NE(plugin, nullptr);
    CQuarnel effect;
    const PortLayout layout(effect);
    // Two checks together: the description has exactly the layout's ports, and the layout has the
    // fixed ports plus one port per control, inputs and meters alike.
    ASSERT_EQ(lilv_plugin_get_num_ports(plugin), layout.ports().size());
    ASSERT_EQ(layout.ports().size(), PortLayout::kFirstControl + effect.getControlCount());

    std::set<std::string> symbols;
    for (const PortLayout::Port& expected : layout.ports())
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, expected.index);
        ASSERT_NE(port, nullptr) << expected.index;
        const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
        EXPECT_EQ(symbol, expected.symbol);
        EXPECT_TRUE(isValidSymbol(symbol)) << symbol;
        // set::insert reports false for a symbol already seen, which flags a duplicate.
        EXPECT_TRUE(symbols.insert(symbol).second) << symbol << " twice";
        // Audio, fixed and meter ports have no range or items to compare, so only control inputs
        // go on.
        if (expected.kind != PortLayout::ControlInput)
            continue;

        const ControlDescriptor& control = *effect.getControl(expected.position);
        LilvNode* fallback = nullptr;
        LilvNode* minimum = nullptr;
        LilvNode* maximum = nullptr;
        // lilv returns new nodes for default, minimum and maximum, which are freed below; the
        // comparisons are exact, so the description must carry the control's floats without
        // rounding.
        lilv_port_get_range(plugin, port, &fallback, &minimum, &maximum);
        EXPECT_EQ(lilv_node_as_float(fallback), control.defaultValue) << symbol;
        EXPECT_EQ(lilv_node_as_float(minimum), control.minValue) << symbol;
        EXPECT_EQ(lilv_node_as_float(maximum), control.maxValue) << symbol;
        lilv_node_free(fallback);
        lilv_node_free(minimum);
        lilv_node_free(maximum);

        const bool items = control.valueType == EnumValue;
        EXPECT_EQ(hasProperty(port, LV2_CORE__integer), items) << symbol;
        EXPECT_EQ(hasProperty(port, LV2_PORT_PROPS__logarithmic), control.voltOctaveTaper)
            << symbol;
        if (!items)
            continue;
        LilvScalePoints* points = lilv_port_get_scale_points(plugin, port);
        const std::string list = control.enumList;
        // An item list that is exactly "OFF,ON" must become a toggled port with no scale points;
        // any other list becomes an enumeration.
        const bool toggle = list == "OFF,ON";
        EXPECT_EQ(hasProperty(port, LV2_CORE__toggled), toggle) << symbol;
        EXPECT_EQ(hasProperty(port, LV2_CORE__enumeration), !toggle) << symbol;
        // The scale points, in value order, spell the item list.
        std::vector<std::string> labels(static_cast<size_t>(control.maxValue) + 1);
        // Each scale point writes its label at its integer value, so the points may arrive in any
        // order; a value beyond maxValue fails the test instead of writing out of range.
        LILV_FOREACH(scale_points, i, points)
        {
            const LilvScalePoint* point = lilv_scale_points_get(points, i);
            const int value = lilv_node_as_int(lilv_scale_point_get_value(point));
            ASSERT_GE(value, 0);
            ASSERT_LT(static_cast<size_t>(value), labels.size()) << symbol;
            labels[static_cast<size_t>(value)] =
                lilv_node_as_string(lilv_scale_point_get_label(point));
        }
        lilv_scale_points_free(points);
        // Joins the labels with commas. A toggle with no points leaves two empty labels, which
        // join to "", the expected text; an enumeration with maxValue 2 and items "A,B,C" must
        // give back "A,B,C".
        std::string spelled;
        for (const std::string& label : labels)
            spelled += (spelled.empty() ? "" : ",") + label;
        EXPECT_EQ(spelled, toggle ? "" : list) << symbol;
    }
}

TEST(Lv2Description, OffersTheFactoryPresetsByName)
{
    CQuarnel effect;
    // presetUris sorts by the number in each URI, so index k pairs with the effect's k-th preset
    // name.
    const std::vector<std::string> presets = World::get().presetUris();
    ASSERT_EQ(presets.size(), static_cast<size_t>(kPresetCount));
    for (size_t k = 0; k < presets.size(); ++k)
        EXPECT_EQ(World::get().presetLabel(presets[k]), effect.presetNames[k]);
}

} // namespace
