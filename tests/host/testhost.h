// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A small VST 3 host for the tests: it loads the built bundle with dlopen and
// talks to the plug-in only through VST 3 interfaces, as a DAW does.
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "../hostlists.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testhost
{

using namespace Steinberg;
using namespace Steinberg::Vst;

// Ids the host knows from the plug-in's parameter list.
inline constexpr ParamID kBypassId = 0x808;
inline constexpr ParamID kPresetsId = 0x70727374;
inline constexpr ParamID kJoystickXId = 0x8005;
inline constexpr ParamID kJoystickYId = 0x8006;

std::string ascii(const TChar* text);

// The loaded bundle, for the whole test program.
struct Module
{
    void* handle = nullptr;
    IPluginFactory* (*getFactory)() = nullptr;

    static Module& get();
    void* symbol(const char* name) const;
};

class HostApplication : public IHostApplication
{
public:
    tresult PLUGIN_API getName(String128 name) override;
    tresult PLUGIN_API createInstance(TUID, TUID, void** obj) override;
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// Records what the plug-in tells the host.
class ComponentHandler : public IComponentHandler, public IUnitHandler
{
public:
    std::vector<int32> restarts;
    std::vector<std::pair<ParamID, ParamValue>> edits;

    tresult PLUGIN_API beginEdit(ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit(ParamID id, ParamValue value) override;
    tresult PLUGIN_API endEdit(ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent(int32 flags) override;
    tresult PLUGIN_API notifyUnitSelection(UnitID) override { return kResultOk; }
    tresult PLUGIN_API notifyProgramListChange(ProgramListID, int32) override { return kResultOk; }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

using orvex::test::ValueQueue;

class ParameterChanges : public IParameterChanges
{
public:
    // Adds one point to the queue of `id`, creating the queue.
    void add(ParamID id, ParamValue value, int32 offset = 0);
    ValueQueue* find(ParamID id);

    int32 PLUGIN_API getParameterCount() override { return static_cast<int32>(queues.size()); }
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override;
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) override;
    tresult PLUGIN_API queryInterface(const TUID, void**) override { return kNoInterface; }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<ValueQueue> queues;
};

using orvex::test::EventList;

// Planar audio, one vector per channel.
using Audio = std::vector<std::vector<float>>;

// What one process call is given besides the audio.
struct BlockExtras
{
    IParameterChanges* changes = nullptr;
    IEventList* events = nullptr;
    ProcessContext* context = nullptr;
    IParameterChanges* outputChanges = nullptr;
    // Input channels passed to the host bus, when fewer than the audio has.
    int32 inputChannels = -1;
};

// One instance of the plug-in's class, created, initialized with a host
// context and connected to a component handler, as a DAW sets it up.
class Plugin
{
public:
    Plugin();
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // setupProcessing (real-time, 32-bit) and setActive(true).
    void activate(double sampleRate = 48000.0, int32 maxBlock = 512);

    // Processes `input` in one call; returns the output.
    Audio process(const Audio& input, const BlockExtras& extras = {});
    // Processes `input` in consecutive blocks of `blockSize`.
    Audio processInBlocks(const Audio& input, int32 blockSize);

    // The component state as bytes, and setState/setComponentState of bytes.
    std::vector<char> state();
    tresult setState(const std::vector<char>& bytes);
    tresult setComponentState(const std::vector<char>& bytes);

    // The plain value of parameter `id` as the controller shows it.
    ParamValue plain(ParamID id);
    std::string text(ParamID id, ParamValue normalized);

    HostApplication host;
    ComponentHandler handler;
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
    IUnitInfo* units = nullptr;
    IMidiMapping* midiMapping = nullptr;
};

// The class ID the factory reports for its one class.
void pluginClassId(TUID cid);

// A reproducible noise signal.
Audio noise(int32 channels, int32 frames, uint32_t seed = 1, float level = 0.5f);

// Reads the float or uint32 entry at `offset` of a state stream.
float stateFloat(const std::vector<char>& bytes, size_t offset);
uint32_t stateUint(const std::vector<char>& bytes, size_t offset);
void setStateFloat(std::vector<char>& bytes, size_t offset, float value);
void setStateUint(std::vector<char>& bytes, size_t offset, uint32_t value);

} // namespace testhost
