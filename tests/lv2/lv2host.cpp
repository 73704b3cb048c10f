// SPDX-License-Identifier: GPL-3.0-or-later
#include "lv2host.h"

#include "lv2/orvexuris.h"

#include <lv2/atom/atom.h>
#include <lv2/presets/presets.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lv2host
{

// ---- URIDs --------------------------------------------------------------------

UridMap::UridMap()
{
    // The handle is this object's address, so the C callbacks reach this map only while it stays
    // at the address where it was built; the captureless lambdas convert to the plain function
    // pointers LV2 expects.
    mapFeature.handle = this;
    mapFeature.map = [](LV2_URID_Map_Handle handle, const char* uri)
    { return static_cast<UridMap*>(handle)->map(uri); };
    unmapFeature.handle = this;
    unmapFeature.unmap = [](LV2_URID_Unmap_Handle handle, LV2_URID urid)
    { return static_cast<UridMap*>(handle)->unmap(urid); };
}

// URIDs are positions in the list plus one, so 0 is never returned. Example: mapping "a" gives 1,
// then "b" gives 2, and "a" again finds the first entry and gives 1. The search is linear in the
// number of URIs mapped.
LV2_URID UridMap::map(const char* uri)
{
    const auto found = std::find(uris.begin(), uris.end(), uri);
    if (found != uris.end())
        return static_cast<LV2_URID>(found - uris.begin() + 1);
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

// Zero, and any URID this map never handed out, unmap to null.
const char* UridMap::unmap(LV2_URID urid) const
{
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

// ---- the world -------------------------------------------------------------------

World& World::get()
{
    // A function-local static: the world is built on first use and shared by every test in the
    // program.
    static World instance;
    return instance;
}

World::World()
{
    world = lilv_world_new();
    // The bundle from the build tree, with the installed LV2 schemas and
    // nothing from the user's plug-in folders.
    LilvNode* path = lilv_new_string(world, ORVEX_LV2_SCHEMAS);
    // Pointing LV2_PATH at the schema directory before load_all keeps the plug-in folders on the
    // machine out of the world; the bundle is then loaded on its own.
    lilv_world_set_option(world, LILV_OPTION_LV2_PATH, path);
    lilv_node_free(path);
    lilv_world_load_all(world);
    // The trailing slash makes the file URI name the bundle directory.
    LilvNode* bundle = lilv_new_file_uri(world, nullptr, ORVEX_LV2_BUNDLE "/");
    lilv_world_load_bundle(world, bundle);
    lilv_node_free(bundle);
    LilvNode* uri = lilv_new_uri(world, OrvexLv2::kPluginUri);
    // Stays null when the bundle holds no plug-in with this URI; Instance reports that case.
    plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    lilv_node_free(uri);

    // Each LV2 feature pairs a URI with its data. The third entry of features stays null and ends
    // the list, because LV2 feature arrays are null-terminated.
    mapFeature = {LV2_URID__map, &urids.mapFeature};
    unmapFeature = {LV2_URID__unmap, &urids.unmapFeature};
    features[0] = &mapFeature;
    features[1] = &unmapFeature;
}

// Collects every resource related to the plug-in that is typed as a preset, then orders the list
// by the integer after the URI prefix. Example: numbers 2 and 10 sort as 2 before 10, where plain
// string order would put "10" first.
std::vector<std::string> World::presetUris() const
{
    std::vector<std::string> result;
    LilvNode* presetClass = lilv_new_uri(world, LV2_PRESETS__Preset);
    LilvNodes* presets = lilv_plugin_get_related(plugin, presetClass);
    LILV_FOREACH(nodes, i, presets)
    result.emplace_back(lilv_node_as_uri(lilv_nodes_get(presets, i)));
    lilv_nodes_free(presets);
    lilv_node_free(presetClass);
    const auto number = [](const std::string& uri)
    { return std::stoi(uri.substr(std::strlen(OrvexLv2::kPresetUriPrefix))); };
    std::sort(result.begin(), result.end(),
              [&number](const std::string& a, const std::string& b)
              { return number(a) < number(b); });
    return result;
}

// Loads the preset's own resource first, so its rdfs:label is in the world before it is read; a
// preset without a label yields an empty string.
std::string World::presetLabel(const std::string& uri) const
{
    LilvNode* preset = lilv_new_uri(world, uri.c_str());
    lilv_world_load_resource(world, preset);
    LilvNode* label = lilv_new_uri(world, LILV_NS_RDFS "label");
    LilvNode* value = lilv_world_get(world, preset, label, nullptr);
    std::string text = value != nullptr ? lilv_node_as_string(value) : "";
    lilv_node_free(value);
    lilv_node_free(label);
    lilv_node_free(preset);
    return text;
}

// ---- an instance -------------------------------------------------------------

Instance::Instance(double sampleRate, const LV2_Feature* const* features)
{
    // A missing plug-in fails the test without stopping it, and leaves instance null and controls
    // empty.
    const LilvPlugin* plugin = World::get().plugin;
    EXPECT_NE(plugin, nullptr) << "the bundle holds no " << OrvexLv2::kPluginUri;
    if (plugin == nullptr)
        return;
    // Returns null when the plug-in refuses, for example at a rejected sample rate; the control
    // buffers are still filled below, so portCount stays valid.
    instance = lilv_plugin_instantiate(plugin, sampleRate, features);
    const uint32_t count = lilv_plugin_get_num_ports(plugin);
    controls.assign(count, 0.0f);
    std::vector<float> defaults(count, 0.0f);
    // lilv reports NaN for ports without a default, such as audio and output ports; those keep 0.
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    for (uint32_t k = 0; k < count; ++k)
        if (!std::isnan(defaults[k]))
            controls[k] = defaults[k];
}

Instance::~Instance()
{
    // Only an instantiated plug-in is deactivated and then freed, in that order.
    if (instance != nullptr)
    {
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }
}

// An unknown symbol fails the test and falls back to port 0, so the caller always gets an index.
uint32_t Instance::portIndex(const std::string& symbol) const
{
    LilvWorld* world = World::get().world;
    LilvNode* node = lilv_new_string(world, symbol.c_str());
    const LilvPort* port = lilv_plugin_get_port_by_symbol(World::get().plugin, node);
    lilv_node_free(node);
    EXPECT_NE(port, nullptr) << "no port " << symbol;
    return port != nullptr ? lilv_port_get_index(World::get().plugin, port) : 0;
}

// Every port, audio ports included, first points at its float in controls; process later
// reconnects the audio ports. The plug-in holds pointers into controls from here on, so the vector
// must not be resized afterwards. Activation comes after the connections.
void Instance::connectAll()
{
    for (uint32_t k = 0; k < controls.size(); ++k)
        lilv_instance_connect_port(instance, k, &controls[k]);
    lilv_instance_activate(instance);
}

// Runs the input in blocks of blockSize through buffers sized to one block. Example: 1000 frames
// at 512 run 512 frames and then 488. A one-channel input feeds both inputs through the min on the
// channel index, and an empty input runs nothing and returns two empty channels.
Audio Instance::process(const Audio& input, uint32_t blockSize)
{
    const size_t frames = input.empty() ? 0 : input[0].size();
    Audio output(2, std::vector<float>(frames));
    for (int c = 0; c < 2; ++c)
    {
        audioIn[c].assign(blockSize, 0.0f);
        audioOut[c].assign(blockSize, 0.0f);
    }
    const char* symbols[] = {"in_l", "in_r", "out_l", "out_r"};
    // With k % 2 picking the channel, in_l and in_r connect to audioIn[0] and audioIn[1], and
    // out_l and out_r to audioOut[0] and audioOut[1].
    Audio* buffers[] = {&audioIn, &audioIn, &audioOut, &audioOut};
    for (int k = 0; k < 4; ++k)
        lilv_instance_connect_port(instance, portIndex(symbols[k]), (*buffers[k])[k % 2].data());
    for (size_t start = 0; start < frames; start += blockSize)
    {
        const size_t length = std::min<size_t>(blockSize, frames - start);
        for (int c = 0; c < 2; ++c)
            std::copy_n(input[std::min<size_t>(c, input.size() - 1)].begin() + start, length,
                        audioIn[c].begin());
        lilv_instance_run(instance, static_cast<uint32_t>(length));
        for (int c = 0; c < 2; ++c)
            std::copy_n(audioOut[c].begin(), length, output[c].begin() + start);
    }
    return output;
}

namespace
{

// Port values as lilv passes them: a float, double, int or bool atom.
void setPortValue(const char* symbol, void* userData, const void* value, uint32_t size,
                  uint32_t type)
{
    // lilv calls this once for each port value a state carries. Float, double, int and bool atoms
    // become the port's float; any other type or size fails the test and writes 0. The value lands
    // in the control buffer, which the plug-in reads on its next run.
    auto* instance = static_cast<Instance*>(userData);
    UridMap& urids = World::get().urids;
    float number = 0.0f;
    if (type == urids.map(LV2_ATOM__Float) && size == sizeof(float))
        number = *static_cast<const float*>(value);
    else if (type == urids.map(LV2_ATOM__Double) && size == sizeof(double))
        number = static_cast<float>(*static_cast<const double*>(value));
    else if ((type == urids.map(LV2_ATOM__Int) || type == urids.map(LV2_ATOM__Bool)) &&
             size == sizeof(int32_t))
        number = static_cast<float>(*static_cast<const int32_t*>(value));
    else
        ADD_FAILURE() << "port " << symbol << ": a value of type " << urids.unmap(type);
    instance->control(symbol) = number;
}

// lilv calls this once for each input port while saving, and every answer is a float atom pointing
// at the host's current control value.
const void* portValue(const char* symbol, void* userData, uint32_t* size, uint32_t* type)
{
    auto* instance = static_cast<Instance*>(userData);
    *size = sizeof(float);
    *type = World::get().urids.map(LV2_ATOM__Float);
    return &instance->control(symbol);
}

} // namespace

// Loads the preset's data into the world, builds a state from it, and restores that state. Its
// port values arrive through setPortValue. When the state cannot be built, the ASSERT ends this
// function early.
void Instance::applyPreset(const std::string& uri)
{
    World& world = World::get();
    LilvNode* preset = lilv_new_uri(world.world, uri.c_str());
    lilv_world_load_resource(world.world, preset);
    LilvState* state = lilv_state_new_from_world(world.world, &world.urids.mapFeature, preset);
    lilv_node_free(preset);
    ASSERT_NE(state, nullptr) << uri;
    lilv_state_restore(state, instance, setPortValue, this, 0, world.features);
    lilv_state_free(state);
}

// Saves with no file directories and as plain, portable data; the caller frees the returned state
// with lilv_state_free.
LilvState* Instance::saveState()
{
    World& world = World::get();
    return lilv_state_new_from_instance(world.plugin, instance, &world.urids.mapFeature, nullptr,
                                        nullptr, nullptr, nullptr, portValue, this,
                                        LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, world.features);
}

// Without ports, lilv gets no port callback, so only the plug-in's properties are restored and the
// control buffers keep their values.
void Instance::restoreState(const LilvState* state, bool withPorts)
{
    lilv_state_restore(state, instance, withPorts ? setPortValue : nullptr, this, 0,
                       World::get().features);
}

// Null when the plug-in offers no state interface.
const LV2_State_Interface* Instance::stateInterface() const
{
    return static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(instance, LV2_STATE__interface));
}

// Calls the plug-in's own save with a store that keeps only the last property it receives,
// overwriting key and bytes on each call. The key must then unmap to the component state URI.
// Without a state interface the result is empty.
std::vector<uint8_t> Instance::componentState()
{
    struct Saved
    {
        std::vector<uint8_t> bytes;
        uint32_t key = 0;
    } saved;
    const auto store = [](LV2_State_Handle handle, uint32_t key, const void* value, size_t size,
                          uint32_t, uint32_t) -> LV2_State_Status
    {
        auto* target = static_cast<Saved*>(handle);
        target->key = key;
        const auto* bytes = static_cast<const uint8_t*>(value);
        target->bytes.assign(bytes, bytes + size);
        return LV2_STATE_SUCCESS;
    };
    const LV2_State_Interface* state = stateInterface();
    EXPECT_NE(state, nullptr);
    if (state == nullptr)
        return {};
    EXPECT_EQ(
        state->save(lilv_instance_get_handle(instance), store, &saved, 0, World::get().features),
        LV2_STATE_SUCCESS);
    EXPECT_STREQ(World::get().urids.unmap(saved.key), OrvexLv2::kComponentStateUri);
    return saved.bytes;
}

} // namespace lv2host
