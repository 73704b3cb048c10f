// SPDX-License-Identifier: GPL-3.0-or-later
#include "testhost.h"

#include "pluginterfaces/base/ustring.h"
#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <random>

namespace testhost
{

// Walks the UTF-16 text up to its zero terminator and copies each code unit below 128 as a char,
// putting '?' in place of any other, so a name with one non-ASCII letter keeps its length. A null
// pointer gives an empty string.
std::string ascii(const TChar* text)
{
    std::string result;
    for (; text != nullptr && *text != 0; ++text)
        result += *text < 128 ? static_cast<char>(*text) : '?';
    return result;
}

// ---- the module ------------------------------------------------------------

namespace
{

// A global gtest environment: the bundle is loaded once before the first test and unloaded after
// the last. It fills the Module singleton that pluginClassId and Plugin take the factory from.
class ModuleEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Module& module = Module::get();
        // Kept mapped after dlclose, as hosts that keep plug-in libraries
        // loaded do: the drawing libraries the editor pulls in keep caches
        // for the life of the process, which would read as leaks once
        // unmapped.
        module.handle = dlopen(ORVEX_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        // Each ASSERT here returns from SetUp at once on failure, so the fields after it stay
        // null. The message carries the loader's reason from dlerror.
        ASSERT_NE(module.handle, nullptr) << dlerror();
        // The module's entry function gets the library handle and must report true before the
        // factory is asked for anything.
        auto entry = reinterpret_cast<bool (*)(void*)>(module.symbol("ModuleEntry"));
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry(module.handle));
        // The factory function itself is stored, not a factory. Each caller fetches its own
        // factory and releases it when done.
        module.getFactory =
            reinterpret_cast<IPluginFactory* (*)()>(module.symbol("GetPluginFactory"));
        ASSERT_NE(module.getFactory, nullptr);
    }

    void TearDown() override
    {
        Module& module = Module::get();
        // When loading failed, handle is null and there is no module to exit or close.
        if (module.handle == nullptr)
            return;
        // ModuleExit pairs with ModuleEntry and runs while the library is still open. The check
        // fails if the symbol is absent or if it reports false.
        auto exit = reinterpret_cast<bool (*)()>(module.symbol("ModuleExit"));
        EXPECT_TRUE(exit != nullptr && exit());
        dlclose(module.handle);
        module.handle = nullptr;
    }
};

// Registering during static initialisation makes the environment wrap every test in the program.
// gtest takes ownership and deletes it.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ModuleEnvironment);

} // namespace

Module& Module::get()
{
    // A function-local static, so there is one Module for the process, created on first use.
    static Module module;
    return module;
}

void* Module::symbol(const char* name) const
{
    // With no library loaded, lookups give null without calling dlsym.
    return handle != nullptr ? dlsym(handle, name) : nullptr;
}

// ---- host objects -----------------------------------------------------------

tresult PLUGIN_API HostApplication::getName(String128 name)
{
    // Writes the name into the caller's fixed 128-unit buffer.
    UString(name, 128).assign(u"Orvex test host");
    return kResultOk;
}

// The host creates no objects for the plug-in. obj is cleared so the caller never reads a leftover
// pointer.
tresult PLUGIN_API HostApplication::createInstance(TUID, TUID, void** obj)
{
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API HostApplication::queryInterface(const TUID iid, void** obj)
{
    // Each QUERY_INTERFACE returns from the function when iid matches. Reaching the end means no
    // listed interface matched.
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IHostApplication)
    QUERY_INTERFACE(iid, obj, IHostApplication::iid, IHostApplication)
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API ComponentHandler::performEdit(ParamID id, ParamValue value)
{
    // Every edit is kept in call order, repeats included, for tests to inspect afterwards.
    edits.emplace_back(id, value);
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::restartComponent(int32 flags)
{
    // Restart flags are kept in the order the plug-in sends them.
    restarts.push_back(flags);
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::queryInterface(const TUID iid, void** obj)
{
    // Also answers IUnitHandler, so a plug-in asking the component handler for it gets this same
    // object.
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IComponentHandler)
    QUERY_INTERFACE(iid, obj, IComponentHandler::iid, IComponentHandler)
    QUERY_INTERFACE(iid, obj, IUnitHandler::iid, IUnitHandler)
    *obj = nullptr;
    return kNoInterface;
}

void ParameterChanges::add(ParamID id, ParamValue value, int32 offset)
{
    // A point for an id already queued joins that queue. For example, add(0, 0.2) then add(0, 0.5,
    // 32) gives one queue with two points. A new id appends a queue, so queue order is first-use
    // order.
    ValueQueue* queue = find(id);
    if (queue == nullptr)
    {
        queues.emplace_back(id);
        // The pointer into the vector is used at once, before any later emplace_back could move
        // the queues.
        queue = &queues.back();
    }
    queue->points.emplace_back(offset, value);
}

ValueQueue* ParameterChanges::find(ParamID id)
{
    for (ValueQueue& queue : queues)
        if (queue.getParameterId() == id)
            return &queue;
    return nullptr;
}

IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
    // An index outside the queues gives null.
    if (index < 0 || index >= getParameterCount())
        return nullptr;
    return &queues[static_cast<size_t>(index)];
}

IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID& id, int32& index)
{
    // The index is the count before appending, which is the new queue's position. Unlike add, no
    // existing queue is looked up, so an id seen before gets a second queue.
    index = getParameterCount();
    queues.emplace_back(id);
    return &queues.back();
}

// ---- the plug-in instance ---------------------------------------------------

void pluginClassId(TUID cid)
{
    // Takes the ID of class 0 from the factory, then releases the factory.
    IPluginFactory* factory = Module::get().getFactory();
    PClassInfo info;
    EXPECT_EQ(factory->getClassInfo(0, &info), kResultOk);
    std::memcpy(cid, info.cid, sizeof(TUID));
    factory->release();
}

// Creates the component through the factory. If that succeeds, it initializes the component with
// the host context and queries it for the processor, controller, unit and MIDI mapping interfaces.
// Each pointer starts null and is set only if the object answers.
Plugin::Plugin()
{
    TUID cid;
    pluginClassId(cid);
    IPluginFactory* factory = Module::get().getFactory();
    void* object = nullptr;
    EXPECT_EQ(factory->createInstance(cid, IComponent::iid, &object), kResultOk);
    factory->release();
    component = static_cast<IComponent*>(object);
    // When creation fails, every interface pointer stays null and initialize is skipped.
    if (component == nullptr)
        return;
    EXPECT_EQ(component->initialize(&host), kResultOk);
    component->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor));
    component->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller));
    component->queryInterface(IUnitInfo::iid, reinterpret_cast<void**>(&units));
    component->queryInterface(IMidiMapping::iid, reinterpret_cast<void**>(&midiMapping));
    // The handler is attached only when the component object itself provides the controller.
    if (controller != nullptr)
        controller->setComponentHandler(&handler);
}

// Tears down in the reverse order of setup: processing off, deactivate, terminate, release each
// queried interface, and last the reference from createInstance.
Plugin::~Plugin()
{
    if (component == nullptr)
        return;
    processor->setProcessing(false);
    component->setActive(false);
    component->terminate();
    for (FUnknown* object :
         std::initializer_list<FUnknown*>{processor, controller, units, midiMapping})
        if (object != nullptr)
            object->release();
    component->release();
}

void Plugin::activate(double sampleRate, int32 maxBlock)
{
    // The fields follow the struct's order: mode, sample size, largest block, rate.
    // setupProcessing has to come before setActive(true), and processing is switched on last.
    ProcessSetup setup{kRealtime, kSample32, maxBlock, sampleRate};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(component->setActive(true), kResultOk);
    processor->setProcessing(true);
}

Audio Plugin::process(const Audio& input, const BlockExtras& extras)
{
    // The frame count comes from the first channel, so every channel must be at least that long.
    const int32 channels = static_cast<int32>(input.size());
    const int32 frames = channels > 0 ? static_cast<int32>(input[0].size()) : 0;
    // The input is copied because the bus takes non-const pointers, so the plug-in may write into
    // its inputs without touching the caller's audio.
    Audio in = input;
    Audio out(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
    std::vector<float*> inPointers, outPointers;
    for (int32 c = 0; c < channels; ++c)
    {
        inPointers.push_back(in[static_cast<size_t>(c)].data());
        outPointers.push_back(out[static_cast<size_t>(c)].data());
    }
    AudioBusBuffers inBus{};
    // A negative value means all channels. A smaller count, such as 1 with two channels of audio,
    // presents a narrower input bus while the output keeps every channel.
    inBus.numChannels = extras.inputChannels >= 0 ? extras.inputChannels : channels;
    inBus.channelBuffers32 = inPointers.data();
    AudioBusBuffers outBus{};
    outBus.numChannels = channels;
    outBus.channelBuffers32 = outPointers.data();

    ProcessData data;
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    // Exactly one input bus and one output bus.
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    // Null members of extras pass straight through, meaning no changes, events, output changes or
    // context for this block.
    data.inputParameterChanges = extras.changes;
    data.outputParameterChanges = extras.outputChanges;
    data.inputEvents = extras.events;
    data.processContext = extras.context;
    EXPECT_EQ(processor->process(data), kResultOk);
    return out;
}

// Cuts the input into consecutive blocks and joins the outputs channel by channel. For 100 frames
// with blockSize 64, that is blocks of 64 and 36. No extras are passed, and blockSize must be
// positive for the loop to advance.
Audio Plugin::processInBlocks(const Audio& input, int32 blockSize)
{
    Audio output(input.size());
    const size_t frames = input.empty() ? 0 : input[0].size();
    for (size_t start = 0; start < frames; start += static_cast<size_t>(blockSize))
    {
        const size_t length = std::min(frames - start, static_cast<size_t>(blockSize));
        Audio block;
        for (const auto& channel : input)
            block.emplace_back(channel.begin() + static_cast<long>(start),
                               channel.begin() + static_cast<long>(start + length));
        Audio processed = process(block);
        for (size_t c = 0; c < input.size(); ++c)
            output[c].insert(output[c].end(), processed[c].begin(), processed[c].end());
    }
    return output;
}

std::vector<char> Plugin::state()
{
    // The stream collects whatever the component writes. Its bytes are copied out so the vector
    // outlives the stream.
    MemoryStream stream;
    EXPECT_EQ(component->getState(&stream), kResultOk);
    return std::vector<char>(stream.getData(), stream.getData() + stream.getSize());
}

tresult Plugin::setState(const std::vector<char>& bytes)
{
    // Each call wraps the caller's bytes in a fresh stream read from the start. The const_cast is
    // needed only because the constructor takes char*.
    MemoryStream stream(const_cast<char*>(bytes.data()), static_cast<TSize>(bytes.size()));
    return component->setState(&stream);
}

tresult Plugin::setComponentState(const std::vector<char>& bytes)
{
    MemoryStream stream(const_cast<char*>(bytes.data()), static_cast<TSize>(bytes.size()));
    // Gives the controller the component's bytes, as a host does after loading a project, so both
    // sides show the same values.
    return controller->setComponentState(&stream);
}

ParamValue Plugin::plain(ParamID id)
{
    // Maps the controller's normalized value back into plain units, for example a list item index
    // for a list parameter.
    return controller->normalizedParamToPlain(id, controller->getParamNormalized(id));
}

std::string Plugin::text(ParamID id, ParamValue normalized)
{
    // Zeroed so that text not written by the plug-in reads as empty.
    String128 buffer{};
    EXPECT_EQ(controller->getParamStringByValue(id, normalized, buffer), kResultOk);
    return ascii(buffer);
}

// ---- signals and state bytes -------------------------------------------------

Audio noise(int32 channels, int32 frames, uint32_t seed, float level)
{
    // The fixed seed makes the same call give the same samples on every run, spread uniformly
    // between -level and level.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> sample(-level, level);
    Audio audio(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
    for (auto& channel : audio)
        for (float& x : channel)
            x = sample(random);
    return audio;
}

float stateFloat(const std::vector<char>& bytes, size_t offset)
{
    float value = 0.0f;
    // memcpy reads in native byte order with no alignment demand. The four bytes at offset must
    // exist.
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

uint32_t stateUint(const std::vector<char>& bytes, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

void setStateFloat(std::vector<char>& bytes, size_t offset, float value)
{
    // Writes in place; the vector must already reach offset plus four, and its size never changes.
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

void setStateUint(std::vector<char>& bytes, size_t offset, uint32_t value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

} // namespace testhost
