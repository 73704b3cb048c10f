// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/effectlock.h"
#include "framework/plugin.h"
#include "lv2/portlayout.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <vector>

// One instance of the LV2 plug-in: the effect behind the ports of
// PortLayout and the state extension. A thin adapter: everything it knows
// about the controls comes from the effect's control list.
//
// Control ports are the host's: run() applies each port whose value changed
// since it was last applied, at the start of the block, through the effect's
// own setPlain (limits and smoothing included), as the VST 3 plug-in applies
// automation without points. A restored state sets the effect and counts as
// the ports' last applied values, so ports the host restores alongside it
// change nothing, and a port that holds another value is applied by the next
// block: after it, ports and effect agree.
//
// Threads: run() on the audio thread, allocating nothing and never waiting.
// Instantiation, activation and state restore are in LV2's instantiation
// class, which hosts never run beside run(); a state save may run beside it,
// so it takes `effectLock`, and a block that finds the effect taken plays
// dry (nothing is lost: the ports keep their values for the next block).
class Lv2Plugin
{
public:
    // Sample rates outside this range are refused at instantiation: the
    // circuit designs sample responses down to a few hertz with 2048 taps,
    // which stays meaningful for the common rates from 8 kHz to 192 kHz and
    // their doubles.
    static constexpr double kMinSampleRate = 8000.0;
    static constexpr double kMaxSampleRate = 384000.0;

    // A new instance, or null when the rate is refused or memory runs out.
    static std::unique_ptr<Lv2Plugin> create(double sampleRate, const LV2_Feature* const* features);

    void connectPort(uint32_t port, void* data);
    void activate();
    void run(uint32_t frames);

    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

private:
    Lv2Plugin(std::unique_ptr<CPlugIn> effect, int32_t sampleRate, const LV2_URID_Map* map);

    void applyControlPorts();
    // Input sample `frame` of `channel`: silence where no input is connected.
    float inputSample(int channel, uint32_t frame) const;
    // The input as it is: the effect is in time with it, so bypass needs no
    // delay.
    void playDry(uint32_t frames);
    void writeMeters(bool zero);

    std::unique_ptr<CPlugIn> effect;
    PortLayout layout;
    uint32_t latency = 0;
    bool bypass = false;
    // The editor zoom a state carried, kept so that it saves back unchanged
    // (the UI does not zoom).
    float editorZoom = 0.0f;

    float* audioInput[2] = {};
    float* audioOutput[2] = {};
    float* enabledPort = nullptr;
    float* latencyPort = nullptr;
    // By control list position: the host's port (or null) and the value last
    // applied from it (NaN: none yet).
    std::vector<float*> controlPorts;
    std::vector<float> appliedValues;
    std::vector<float*> meterPorts;
    float appliedEnabled;

    EffectLock effectLock;

    // Zero when the host maps no URIs: the state is then neither saved nor
    // restored.
    LV2_URID stateKey = 0;
    LV2_URID chunkType = 0;
};
