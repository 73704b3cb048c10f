// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A small LV2 host for the tests on lilv: it loads Orvex.lv2 from the build
// tree and drives the plug-in only through LV2 calls, as a DAW does.
#include <lilv/lilv.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lv2host
{

// Planar audio, one vector per channel.
using Audio = std::vector<std::vector<float>>;

// URIs to URIDs and back, as a host keeps them for its whole run.
class UridMap
{
public:
    UridMap();
    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID urid) const;

    LV2_URID_Map mapFeature{};
    LV2_URID_Unmap unmapFeature{};

private:
    std::vector<std::string> uris;
};

// The lilv world with the bundle loaded, for the whole test program.
class World
{
public:
    static World& get();

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    UridMap urids;
    LV2_Feature mapFeature{};
    LV2_Feature unmapFeature{};
    // The features a DAW passes: URID map and unmap.
    const LV2_Feature* features[3] = {};

    // The URIs of the factory presets, in their number's order.
    std::vector<std::string> presetUris() const;
    // The label of a preset.
    std::string presetLabel(const std::string& uri) const;

private:
    World();
};

// One instance with a buffer behind every port. Control ports start at their
// defaults (0 for outputs); audio buffers are sized per run.
class Instance
{
public:
    // Null `features`: none at all. Fails the test when lilv refuses.
    explicit Instance(double sampleRate,
                      const LV2_Feature* const* features = World::get().features);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // lilv's instance, or null when the plug-in refused to instantiate.
    LilvInstance* get() const { return instance; }

    uint32_t portIndex(const std::string& symbol) const;
    float& control(const std::string& symbol) { return controls[portIndex(symbol)]; }
    float& controlAt(uint32_t index) { return controls[index]; }
    uint32_t portCount() const { return static_cast<uint32_t>(controls.size()); }

    // Connects every port to its buffer.
    void connectAll();
    // Processes stereo `input` in blocks of `blockSize` and returns the output.
    Audio process(const Audio& input, uint32_t blockSize = 512);

    // Applies a preset as hosts do: its port values through lilv.
    void applyPreset(const std::string& uri);
    // The state through lilv: the plug-in's properties and every port value.
    LilvState* saveState();
    void restoreState(const LilvState* state, bool withPorts = true);

    // The plug-in's own state interface, for hand-made stores.
    const LV2_State_Interface* stateInterface() const;
    // The component state bytes the plug-in saves.
    std::vector<uint8_t> componentState();

private:
    LilvInstance* instance = nullptr;
    std::vector<float> controls;
    Audio audioIn = Audio(2);
    Audio audioOut = Audio(2);
};

} // namespace lv2host
