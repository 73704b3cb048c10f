// SPDX-License-Identifier: GPL-3.0-or-later
// The VST 2 entry: the dispatcher with random opcodes and arguments, chunks,
// events of every type, parameters set to anything, and a host whose time
// info holds absurd positions. Loaded from the same module through
// VSTPluginMain, as a VST 2 host loads it.
#include "fuzzsupport.h"

#include <pluginterfaces/fst/aeffectx.h>

#include <cstddef>
#include <limits>
#include <type_traits>

namespace
{

using namespace fuzz;

// What the fuzzing host answers: version 2.4, and its time info when asked.
VstTimeInfo hostTime{};

VstIntPtr fuzzHost(AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    if (opcode == audioMasterVersion)
        return kVstVersion;
    if (opcode == audioMasterGetTime)
        return reinterpret_cast<VstIntPtr>(&hostTime);
    return 0;
}

class Vst2Fuzz : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostTime = VstTimeInfo{};
        hostTime.sampleRate = 48000.0;
        hostTime.tempo = 120.0;
        hostTime.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid;
        using MainFunction = AEffect* (*)(audioMasterCallback);
        auto main = reinterpret_cast<MainFunction>(testhost::Module::get().symbol("VSTPluginMain"));
        ASSERT_NE(main, nullptr);
        effect = main(&fuzzHost);
        ASSERT_NE(effect, nullptr);
        dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        dispatch(effSetBlockSize, 0, 256);
        dispatch(effMainsChanged, 0, 1);
    }

    void TearDown() override
    {
        if (effect != nullptr)
            dispatch(effClose);
    }

    VstIntPtr dispatch(int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    // Processes `frames` frames of a quiet tone; true when every output
    // sample is finite.
    bool processFinite(int32 frames)
    {
        std::vector<std::vector<float>> in(static_cast<size_t>(effect->numInputs),
                                           std::vector<float>(static_cast<size_t>(frames), 0.1f));
        std::vector<std::vector<float>> out(static_cast<size_t>(effect->numOutputs),
                                            std::vector<float>(static_cast<size_t>(frames), 0.0f));
        std::vector<float*> inPointers, outPointers;
        for (auto& channel : in)
            inPointers.push_back(channel.data());
        for (auto& channel : out)
            outPointers.push_back(channel.data());
        effect->processReplacing(effect, inPointers.data(), outPointers.data(), frames);
        for (const auto& channel : out)
            for (float x : channel)
                if (!std::isfinite(x))
                    return false;
        return true;
    }

    // Sends one VstEvents holding `count` MIDI events, with the type field
    // written as the plain integer `type` (the enumeration cannot hold
    // every value a host writes).
    void sendEvents(const std::vector<int32>& types, std::mt19937& random)
    {
        std::vector<VstMidiEvent> midi(types.size());
        std::vector<char> list(sizeof(VstEvents) + types.size() * sizeof(VstEvent*));
        auto* events = reinterpret_cast<VstEvents*>(list.data());
        events->numEvents = static_cast<int>(types.size());
        for (size_t k = 0; k < types.size(); ++k)
        {
            VstMidiEvent& event = midi[k];
            std::memcpy(reinterpret_cast<char*>(&event) + offsetof(VstMidiEvent, type), &types[k],
                        sizeof(int32));
            event.byteSize = static_cast<int>(sizeof event);
            event.deltaFrames =
                random() % 4 == 0 ? hostileInt(random) : static_cast<int>(random() % 256);
            for (auto& byte : event.midiData)
                byte = static_cast<std::remove_reference_t<decltype(byte)>>(random());
            events->events[k] = reinterpret_cast<VstEvent*>(&event);
        }
        dispatch(effProcessEvents, 0, 0, events);
    }

    AEffect* effect = nullptr;
};

TEST_F(Vst2Fuzz, EventsOfEveryType)
{
    std::mt19937 random(seed());
    // Found before: types 8, 255 and -1 were read into the enumeration.
    sendEvents({8, 255, -1, kVstMidiType, kVstSysExType, 0, INT32_MIN, INT32_MAX}, random);
    EXPECT_TRUE(processFinite(256));
    Budget budget(300);
    while (budget.next())
    {
        std::vector<int32> types(random() % 8);
        for (int32& type : types)
            type = random() % 2 == 0 ? kVstMidiType : hostileInt(random);
        sendEvents(types, random);
        ASSERT_TRUE(processFinite(static_cast<int32>(random() % 300)));
    }
}

TEST_F(Vst2Fuzz, AbsurdTransportPositions)
{
    // Found before: NaN, infinite and huge positions were converted to an
    // integer unchecked.
    for (double position : hostileValues())
    {
        hostTime.samplePos = position;
        hostTime.sampleRate = position;
        hostTime.tempo = position;
        hostTime.ppqPos = position;
        EXPECT_TRUE(processFinite(128)) << position;
    }
}

TEST_F(Vst2Fuzz, TypedTextsThatAreNotUtf8)
{
    // Found while fuzzing: the SDK's conversion threw on invalid UTF-8 (and
    // leaked its buffer), through the dispatcher into the host.
    const char* texts[] = {"\xff\xfe"
                           "0.5",
                           "0.5\xc3", "\xed\xa0\x80", "\xc0\xaf"};
    for (const char* text : texts)
        EXPECT_EQ(dispatch(effString2Parameter, 0, 0, const_cast<char*>(text)), 0) << text;
    std::string endless(100000, '1');
    EXPECT_EQ(dispatch(effString2Parameter, 0, 0, endless.data()), 0);
    char plain[] = "0.5";
    EXPECT_EQ(dispatch(effString2Parameter, 0, 0, plain), 1);
}

TEST_F(Vst2Fuzz, ChunksRoundTrip)
{
    void* data = nullptr;
    const VstIntPtr size = dispatch(effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    const std::vector<char> original(static_cast<char*>(data), static_cast<char*>(data) + size);
    std::mt19937 random(seed());
    Budget budget(1500);
    while (budget.next())
    {
        std::vector<char> bytes = original;
        if (random() % 2 == 0)
            bytes.resize(random() % (original.size() * 2), static_cast<char>(random()));
        for (uint32_t flips = random() % 4; flips > 0 && !bytes.empty(); --flips)
            bytes[random() % bytes.size()] ^= static_cast<char>(1u << (random() % 8));
        dispatch(effSetChunk, static_cast<int>(random() % 2), static_cast<VstIntPtr>(bytes.size()),
                 bytes.empty() ? nullptr : bytes.data());

        const VstIntPtr held = dispatch(effGetChunk, 0, 0, &data);
        ASSERT_GT(held, 0);
        std::vector<char> state(static_cast<char*>(data), static_cast<char*>(data) + held);
        ASSERT_EQ(dispatch(effSetChunk, 0, held, state.data()), 1);
        ASSERT_EQ(dispatch(effGetChunk, 0, 0, &data), held);
        ASSERT_EQ(std::vector<char>(static_cast<char*>(data), static_cast<char*>(data) + held),
                  state)
            << "the chunk does not round-trip";
    }
}

TEST_F(Vst2Fuzz, RandomDispatcherCalls)
{
    std::mt19937 random(seed());
    // Opcodes with a pointer the host fills get a large buffer, zeroed or
    // random but terminated. Closing is the fixture's, and the editor needs
    // a window: those two are left out.
    std::vector<char> buffer(4096);
    Budget budget(3000);
    while (budget.next())
    {
        int opcode = static_cast<int>(random() % 80);
        if (opcode == effClose || opcode == effEditOpen)
            continue;
        if (random() % 2 == 0)
            std::fill(buffer.begin(), buffer.end(), 0);
        else
            for (char& byte : buffer)
                byte = static_cast<char>(random());
        buffer.back() = 0;
        buffer[random() % 64] = 0;

        const int index = random() % 2 == 0 ? static_cast<int>(random() % 64) : hostileInt(random);
        VstIntPtr value =
            random() % 2 == 0 ? static_cast<VstIntPtr>(random() % 64) : hostileInt(random);
        void* ptr = random() % 8 == 0 ? nullptr : buffer.data();
        const float opt = static_cast<float>(hostileValue(random));
        if (opcode == effProcessEvents)
        {
            std::vector<int32> types(random() % 4, kVstMidiType);
            sendEvents(types, random);
            continue;
        }
        if (opcode == effSetChunk)
            value = static_cast<VstIntPtr>(random() % buffer.size());
        if (opcode == effGetChunk || opcode == effEditGetRect)
            ptr = buffer.data(); // a pointer-sized out slot
        dispatch(opcode, index, value, ptr, opt);

        effect->setParameter(
            effect, random() % 2 == 0 ? static_cast<int>(random() % 64) : hostileInt(random),
            static_cast<float>(hostileValue(random)));
        const float read = effect->getParameter(effect, hostileInt(random));
        ASSERT_TRUE(std::isfinite(read));
        if (random() % 8 == 0)
        {
            ASSERT_TRUE(processFinite(static_cast<int32>(random() % 512)));
        }
    }
    dispatch(effMainsChanged, 0, 1);
    ASSERT_TRUE(processFinite(256));
}

} // namespace
