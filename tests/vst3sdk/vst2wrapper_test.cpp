// SPDX-License-Identifier: GPL-3.0-or-later
// The VST 2 wrapper driven only through the AEffect record, as a VST 2 host drives it.
#include "tests/vst3sdk/gaineffect.h"
#include "tests/vst2effecttest.h"
#include "vst2/vst2wrapper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace orvex::test;

namespace {

// CCONST packs the four characters into one 32-bit id, which the wrapper must copy into
// AEffect::uniqueID.
constexpr int32 kUniqueId = CCONST('G', 'n', 'T', 's');

/** What the host saw of the plug-in's calls back to it. */
struct FakeHost
{
    // One logged callback from the plug-in. opt carries the automated value, and index and value
    // carry the size for a window resize.
    struct Call
    {
        int32 opcode;
        int32 index;
        VstIntPtr value;
        float opt;
    };
    std::vector<Call> calls;
    VstTimeInfo time{};
    bool answersTime = false;

    int32 count(int32 opcode) const
    {
        int32 n = 0;
        for (const Call& call : calls)
            n += call.opcode == opcode ? 1 : 0;
        return n;
    }
};

// A VST 2 host callback is a plain function with no user pointer, so the fake host is reached
// through this global. SetUp sets it and TearDown clears it, and while it is null every callback
// answers 0.
FakeHost* currentHost = nullptr;

VstIntPtr hostCallback(AEffect* /*effect*/, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    if (!currentHost)
        return 0;
    switch (opcode)
    {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterGetProductString:
        std::strcpy(static_cast<char*>(ptr), "Test Host");
        return 1;
    case audioMasterGetTime:
        // Answering 0 tells the plug-in the host has no time information, which
        // lastBlockHadContext reports later.
        return currentHost->answersTime ? reinterpret_cast<VstIntPtr>(&currentHost->time) : 0;
    case audioMasterAutomate:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
    case audioMasterSizeWindow:
        // These are the only opcodes logged, so host.calls holds automation, edit brackets and
        // resize requests in the order the plug-in sent them.
        currentHost->calls.push_back({opcode, index, value, opt});
        return 1;
    default:
        return 0;
    }
}

class Vst2WrapperTest : public orvex::test::Vst2EffectTest
{
protected:
    void SetUp() override
    {
        // currentHost is set before create, so any callback made while the wrapper is built
        // reaches this test's host.
        currentHost = &host;
        effect = Vst2Wrapper::create(factory, kGainEffectClassId, kUniqueId, &hostCallback);
        ASSERT_NE(effect, nullptr);
        // The wrapper creates its own GainEffect, so lastCreated is read right after create to
        // keep a direct view of that instance.
        component = GainEffect::lastCreated;
    }

    void TearDown() override
    {
        if (effect)
        {
            // effClose must answer 1 for the wrapper created in SetUp. Effects made elsewhere in a
            // test are closed there.
            EXPECT_EQ(dispatch(effClose), 1);
        }
        currentHost = nullptr;
    }

    void resume(int32 blockSize)
    {
        // Sample rate and block size are set before effMainsChanged with value 1 switches the
        // plug-in on. The block size later decides how long host blocks are split.
        ASSERT_EQ(dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f), 1);
        ASSERT_EQ(dispatch(effSetBlockSize, 0, blockSize), 1);
        dispatch(effMainsChanged, 0, 1);
    }

    /** Processes a stereo block of constant input and returns the output channels. */
    std::vector<std::vector<float>> process(int32 frames, float left, float right)
    {
        std::vector<std::vector<float>> in{std::vector<float>(frames, left), std::vector<float>(frames, right)};
        // Outputs are prefilled with 99 so that any sample the plug-in fails to write shows up in
        // the checks.
        std::vector<std::vector<float>> out(2, std::vector<float>(frames, 99.0f));
        float* inputs[] = {in[0].data(), in[1].data()};
        float* outputs[] = {out[0].data(), out[1].data()};
        effect->processReplacing(effect, inputs, outputs, frames);
        return out;
    }

    std::vector<char> chunk()
    {
        void* data = nullptr;
        // effGetChunk returns the size and points data at memory held by the wrapper. The bytes
        // are copied out at once, and a size of zero or less, or a null pointer, gives an empty
        // vector.
        const VstIntPtr size = dispatch(effGetChunk, 0, 0, &data);
        if (size <= 0 || !data)
            return {};
        return std::vector<char>(static_cast<char*>(data), static_cast<char*>(data) + size);
    }

    FakeHost host;
    IPtr<IPluginFactory> factory = owned(createGainEffectFactory());
    GainEffect* component = nullptr;
};

std::vector<char> floatBytes(std::initializer_list<float> values, size_t keep)
{
    std::vector<char> bytes(values.size() * sizeof(float));
    // The floats' raw bytes are copied and then cut to keep bytes. For example, {-3, 1} with keep
    // 6 leaves the second float two bytes short. A keep larger than the data would pad with zero
    // bytes.
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    bytes.resize(keep);
    return bytes;
}

} // namespace

TEST_F(Vst2WrapperTest, DescribesTheComponentInTheEffectRecord)
{
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->uniqueID, kUniqueId);
    EXPECT_EQ(effect->version, 1234);
    // Gain and Invert; the read-only level and the program change are not host parameters.
    EXPECT_EQ(effect->numParams, 2);
    EXPECT_EQ(effect->numPrograms, 3);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->initialDelay, static_cast<int>(kGainEffectLatency));
    EXPECT_TRUE(effect->flags & effFlagsCanReplacing);
    EXPECT_TRUE(effect->flags & effFlagsProgramChunks);
    EXPECT_TRUE(effect->flags & effFlagsHasEditor);
    EXPECT_FALSE(effect->flags & effFlagsCanDoubleReplacing);

    EXPECT_EQ(text(effGetEffectName), "Gain Test");
    EXPECT_EQ(text(effGetProductString), "Gain Test");
    // The class names no vendor, so the factory's stands.
    EXPECT_EQ(text(effGetVendorString), "Test Vendor");
    EXPECT_EQ(dispatch(effGetVendorVersion), 1234);
    EXPECT_EQ(dispatch(effGetVstVersion), kVstVersion);
    EXPECT_EQ(dispatch(effGetPlugCategory), kPlugCategEffect);

    const std::pair<const char*, VstIntPtr> features[] = {
        {"receiveVstEvents", 1}, {"receiveVstMidiEvent", 1}, {"plugAsChannelInsert", 1},
        {"sendVstEvents", 0},    {"offline", 0},
    };
    for (const auto& [feature, answer] : features)
        EXPECT_EQ(dispatch(effCanDo, 0, 0, const_cast<char*>(feature)), answer) << feature;
}

TEST_F(Vst2WrapperTest, RefusesWhatItCannotWrap)
{
    const TUID unknown = INLINE_UID(9, 9, 9, 9);
    // A null factory or an unknown class id gives no effect at all.
    EXPECT_EQ(Vst2Wrapper::create(nullptr, kGainEffectClassId, kUniqueId, &hostCallback), nullptr);
    EXPECT_EQ(Vst2Wrapper::create(factory, unknown, kUniqueId, &hostCallback), nullptr);

    // A host that answers nothing (or gives no callback at all) still gets a working effect.
    AEffect* silentHost = Vst2Wrapper::create(factory, kGainEffectClassId, kUniqueId, nullptr);
    ASSERT_NE(silentHost, nullptr);
    EXPECT_EQ(silentHost->numParams, 2);
    // The fixture only closes its own effect, so this second one is closed by hand.
    EXPECT_EQ(silentHost->dispatcher(silentHost, effClose, 0, 0, nullptr, 0.0f), 1);
}

TEST_F(Vst2WrapperTest, ParametersGoThroughTheControllersNormalizedPath)
{
    EXPECT_EQ(text(effGetParamName, 0), "Gain");
    EXPECT_EQ(text(effGetParamLabel, 0), "dB");
    EXPECT_EQ(text(effGetParamName, 1), "Invert");
    EXPECT_EQ(text(effGetParamLabel, 1), "");
    // The default normalized gain of 0.5 shows as 0.0 dB: 0.5 * 48 - 24. Likewise 0.625 shows as
    // 6.0 and the string "12" stores 0.75.
    EXPECT_EQ(text(effGetParamDisplay, 0), "0.0");
    EXPECT_EQ(dispatch(effCanBeAutomated, 0), 1);

    // setParameter touches no controller state (hosts call it from the audio
    // thread); the next dispatcher call hands the edit to the controller.
    effect->setParameter(effect, 0, 0.625f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 0.625f);
    EXPECT_EQ(text(effGetParamDisplay, 0), "6.0");
    EXPECT_DOUBLE_EQ(component->getParamNormalized(kGainId), 0.625);

    char twelve[] = "12";
    EXPECT_EQ(dispatch(effString2Parameter, 0, 0, twelve), 1);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 0.75f);

    // Out of range values are limited; values that are not numbers and
    // indices outside the list change nothing.
    effect->setParameter(effect, 1, 3.0f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 1), 1.0f);
    effect->setParameter(effect, 0, std::nanf(""));
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 0.75f);
    // Index 2 is one past the two host parameters, so it is refused just like -1 and 1000.
    for (int index : {-1, 2, 1000})
    {
        effect->setParameter(effect, index, 0.3f);
        EXPECT_EQ(effect->getParameter(effect, index), 0.0f) << index;
        EXPECT_EQ(dispatch(effGetParamName, index, 0, nullptr), 0) << index;
        EXPECT_EQ(text(effGetParamName, index), "") << index;
        EXPECT_EQ(dispatch(effCanBeAutomated, index), 0) << index;
        EXPECT_EQ(dispatch(effString2Parameter, index, 0, twelve), 0) << index;
    }
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 0.75f);
}

TEST_F(Vst2WrapperTest, ProgramsSelectTheComponentsPresets)
{
    const char* names[] = {"Unity", "Boost", "Cut Inverted"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(text(effGetProgramNameIndexed, i), names[i]);

    // A host edit made before the program change is overridden by it, in the
    // controller and in the processor alike.
    resume(32);
    // The host edit of 0.1 is queued first. The program change that follows must win once process
    // carries both to the processor.
    effect->setParameter(effect, 0, 0.1f);
    EXPECT_EQ(dispatch(effSetProgram, 0, 1), 1);
    process(32, 0.5f, 0.5f);
    EXPECT_EQ(dispatch(effGetProgram), 1);
    EXPECT_EQ(text(effGetProgramName), "Boost");
    // Program 1 is +6 dB, which normalizes to (6 + 24) / 48 = 30/48.
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 30.0f / 48.0f);
    EXPECT_FLOAT_EQ(component->gainDb(), 6.0f);

    // 1 << 32 would read as program 0 if cut to 32 bits. Refusing it shows the value is checked at
    // full width, and -1 and 3 fall outside the three programs.
    for (VstIntPtr bad : {VstIntPtr{-1}, VstIntPtr{3}, VstIntPtr{1} << 32})
    {
        EXPECT_EQ(dispatch(effSetProgram, 0, bad), 0);
        EXPECT_EQ(dispatch(effGetProgram), 1);
    }
    EXPECT_EQ(dispatch(effGetProgramNameIndexed, 3, 0, nullptr), 0);
    EXPECT_EQ(text(effGetProgramNameIndexed, -1), "");
    char renamed[] = "Mine";
    // Programs cannot be renamed, so the name stays "Boost".
    EXPECT_EQ(dispatch(effSetProgramName, 0, 0, renamed), 0);
    EXPECT_EQ(text(effGetProgramName), "Boost");
}

TEST_F(Vst2WrapperTest, ChunkRoundTripRestoresEveryControl)
{
    dispatch(effSetProgram, 0, 2); // -12 dB, inverted
    const std::vector<char> saved = chunk();
    ASSERT_EQ(saved.size(), 8u);

    // Normalized gain 1.0 is +24 dB and invert 0 is off. Processing a block carries both edits to
    // the processor, so the chunk load below must override a live, different state.
    effect->setParameter(effect, 0, 1.0f);
    effect->setParameter(effect, 1, 0.0f);
    resume(64);
    process(16, 0.5f, 0.5f);
    ASSERT_FLOAT_EQ(component->gainDb(), 24.0f);

    EXPECT_EQ(dispatch(effSetChunk, 0, static_cast<VstIntPtr>(saved.size()), const_cast<char*>(saved.data())), 1);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 0.25f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 1), 1.0f);
    EXPECT_FLOAT_EQ(component->gainDb(), -12.0f);
    EXPECT_TRUE(component->inverted());
    // The earlier host edits queued for the processor do not undo the chunk.
    const auto out = process(16, 0.5f, 0.5f);
    // The restored state is -12 dB and inverted: 0.5 * 10^(-12/20) ≈ 0.126, with the sign flipped.
    EXPECT_NEAR(out[0][15], -0.5f * std::pow(10.0f, -12.0f / 20.0f), 1e-6f);
}

TEST_F(Vst2WrapperTest, EditsMadeWhileSuspendedAreInTheChunk)
{
    // No process call has carried the edit to the processor yet.
    effect->setParameter(effect, 0, 0.75f);
    const std::vector<char> saved = chunk();
    ASSERT_EQ(saved.size(), 8u);
    float gain = 0.0f;
    std::memcpy(&gain, saved.data(), sizeof(gain));
    // 0.75 normalized is 12 dB (0.75 * 48 - 24), and it appears in the chunk's first float even
    // though no block was processed after the edit.
    EXPECT_FLOAT_EQ(gain, 12.0f);
}

TEST_F(Vst2WrapperTest, RefusedChunksLeaveThePluginAsItWas)
{
    // Program 1 (+6 dB, not inverted) is the state each refused chunk must leave exactly as it
    // was.
    dispatch(effSetProgram, 0, 1); // +6 dB, not inverted
    const float nan = std::nanf("");
    struct Case
    {
        const char* what;
        std::vector<char> bytes;
    };
    const Case cases[] = {
        {"short: the second value is cut", floatBytes({-3.0f, 1.0f}, 6)},
        {"corrupt second value", floatBytes({-3.0f, nan}, 8)},
        {"corrupt first value", floatBytes({nan, 1.0f}, 8)},
        {"one byte", floatBytes({-3.0f}, 1)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(dispatch(effSetChunk, 0, static_cast<VstIntPtr>(c.bytes.size()), const_cast<char*>(c.bytes.data())),
                  0)
            << c.what;
        EXPECT_FLOAT_EQ(component->gainDb(), 6.0f) << c.what;
        EXPECT_FALSE(component->inverted()) << c.what;
        EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 30.0f / 48.0f) << c.what;
        EXPECT_FLOAT_EQ(effect->getParameter(effect, 1), 0.0f) << c.what;
    }
    char byte = 0;
    // A null pointer, a zero or negative size, and a null out pointer for effGetChunk are each
    // refused with 0.
    EXPECT_EQ(dispatch(effSetChunk, 0, 8, nullptr), 0);
    EXPECT_EQ(dispatch(effSetChunk, 0, 0, &byte), 0);
    EXPECT_EQ(dispatch(effSetChunk, 0, -8, &byte), 0);
    EXPECT_EQ(dispatch(effGetChunk, 0, 0, nullptr), 0);
    EXPECT_FLOAT_EQ(component->gainDb(), 6.0f);
}

TEST_F(Vst2WrapperTest, ProcessReplacingCarriesHostAndEditorEdits)
{
    // Before the host resumes the plug-in there is nothing to process: silence.
    auto out = process(32, 0.5f, 0.5f);
    EXPECT_EQ(out[0][0], 0.0f);
    EXPECT_EQ(component->processCalls(), 0);

    resume(64);
    effect->setParameter(effect, 0, 0.625f); // +6 dB
    out = process(64, 0.5f, -0.25f);
    // +6 dB is a linear factor of 10^(6/20) ≈ 1.995.
    const float boost = std::pow(10.0f, 6.0f / 20.0f);
    EXPECT_NEAR(out[0][0], 0.5f * boost, 1e-6f);
    EXPECT_NEAR(out[1][63], -0.25f * boost, 1e-6f);
    EXPECT_FALSE(component->lastBlockHadContext());

    // An edit made in the editor reaches the host as automation and the
    // processor in the next block.
    component->beginEdit(kInvertId);
    component->performEdit(kInvertId, 1.0);
    component->endEdit(kInvertId);
    EXPECT_EQ(host.count(audioMasterBeginEdit), 1);
    EXPECT_EQ(host.count(audioMasterEndEdit), 1);
    ASSERT_EQ(host.count(audioMasterAutomate), 1);
    // calls[0] is the begin edit, so the automation call is calls[1]. Its index 1 is the invert
    // parameter and opt is its new value.
    EXPECT_EQ(host.calls[1].index, 1);
    EXPECT_EQ(host.calls[1].opt, 1.0f);
    host.answersTime = true;
    host.time.sampleRate = 48000.0;
    host.time.samplePos = 4800.0;
    // With answersTime set, the wrapper now gets time information from the host, and the processor
    // sees a context for the block.
    out = process(8, 0.5f, 0.5f);
    EXPECT_NEAR(out[0][7], -0.5f * boost, 1e-6f);
    EXPECT_TRUE(component->lastBlockHadContext());

    // In place, as many hosts call it.
    std::vector<float> left(8, 0.25f), right(8, 0.25f);
    float* buffers[] = {left.data(), right.data()};
    // The same buffers serve as input and output, so each input sample must be read before its
    // output is written.
    effect->processReplacing(effect, buffers, buffers, 8);
    EXPECT_NEAR(left[3], -0.25f * boost, 1e-6f);
}

TEST_F(Vst2WrapperTest, LongBlocksAreSplitAndMidiKeepsItsOffsets)
{
    resume(64);
    VstMidiEvent notes[2] = {};
    for (VstMidiEvent& note : notes)
    {
        note.type = kVstMidiType;
        note.byteSize = sizeof(VstMidiEvent);
    }
    notes[0].deltaFrames = 140;
    notes[0].midiData[0] = 0x90;
    notes[0].midiData[1] = 60;
    notes[0].midiData[2] = 100;
    notes[1].deltaFrames = 0;
    // Controller 7 at its top value 127 drives the gain to +24 dB.
    notes[1].midiData[0] = 0xB3; // controller 7 on channel 4: mapped to the gain
    notes[1].midiData[1] = 7;
    notes[1].midiData[2] = 127;
    // This local struct has the same layout as VstEvents, with room for two event pointers instead
    // of one.
    struct
    {
        int numEvents;
        VstIntPtr reserved;
        VstEvent* events[2];
    } list{2, 0, {reinterpret_cast<VstEvent*>(&notes[0]), reinterpret_cast<VstEvent*>(&notes[1])}};
    EXPECT_EQ(dispatch(effProcessEvents, 0, 0, &list), 1);

    const auto out = process(150, 0.01f, 0.01f);
    // 150 frames at a block size of 64: three calls; the note lands in the
    // third, 140 - 128 = 12 frames in.
    EXPECT_EQ(component->processCalls(), 3);
    ASSERT_EQ(component->noteOnCount(), 1);
    EXPECT_EQ(component->noteOnOffset(0), 12);
    EXPECT_FLOAT_EQ(component->gainDb(), 24.0f);
    EXPECT_NEAR(out[1][149], 0.01f * std::pow(10.0f, 24.0f / 20.0f), 1e-5f);

    // Events are consumed by the block they came with.
    process(16, 0.0f, 0.0f);
    EXPECT_EQ(component->noteOnCount(), 0);
}

TEST_F(Vst2WrapperTest, DoublePrecisionIsRefused)
{
    // The wrapper accepts only 32-bit processing, so the 64-bit request answers 0.
    EXPECT_EQ(dispatch(effSetProcessPrecision, 0, kVstProcessPrecision64), 0);
    EXPECT_EQ(dispatch(effSetProcessPrecision, 0, kVstProcessPrecision32), 1);
    resume(32);
    std::vector<double> left(32, 0.5), right(32, 0.5);
    double* buffers[] = {left.data(), right.data()};
    // The double-precision call still zeroes its outputs, in place here, without ever calling the
    // processor.
    effect->processDoubleReplacing(effect, buffers, buffers, 32);
    EXPECT_EQ(left[0], 0.0);
    EXPECT_EQ(right[31], 0.0);
    EXPECT_EQ(component->processCalls(), 0);
}

TEST_F(Vst2WrapperTest, EditorOpensInTheHostsWindowAndRunsItsTimersFromIdle)
{
    ERect* rect = nullptr;
    ASSERT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, kViewWidth);
    EXPECT_EQ(rect->bottom - rect->top, kViewHeight);
    // A null out pointer for the rect, or a null parent window, is refused with 0.
    EXPECT_EQ(dispatch(effEditGetRect, 0, 0, nullptr), 0);
    EXPECT_EQ(dispatch(effEditOpen, 0, 0, nullptr), 0);

    // A made-up window handle; the test only checks that the view receives this same value as its
    // parent.
    void* window = reinterpret_cast<void*>(0x4A0001);
    ASSERT_EQ(dispatch(effEditOpen, 0, 0, window), 1);
    TestView* view = TestView::lastCreated;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parentWindow(), window);
    EXPECT_EQ(dispatch(effEditOpen, 0, 0, window), 0) << "already open";

    // Waiting three timer periods makes sure at least one timer is due, and effEditIdle is where
    // the wrapper runs it.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kViewTimerMs));
    dispatch(effEditIdle);
    EXPECT_GE(view->timerTicks(), 1);

    // The view asks its frame for a new size: the host resizes its window.
    ViewRect bigger(0, 0, 400, 320);
    ASSERT_EQ(view->currentFrame()->resizeView(view, &bigger), kResultOk);
    ASSERT_EQ(host.count(audioMasterSizeWindow), 1);
    // No other logged call happens in this test, so the resize is calls[0]: index carries the
    // width (400) and value the height (320).
    EXPECT_EQ(host.calls[0].index, 400);
    EXPECT_EQ(host.calls[0].value, 320);
    ViewRect size;
    view->getSize(&size);
    EXPECT_EQ(size.getWidth(), 400);

    EXPECT_EQ(dispatch(effEditClose), 1);
    // Closing the editor releases the view, and reopening it must create and attach a new view.
    EXPECT_EQ(TestView::lastCreated, nullptr) << "the closed view is released";
    ASSERT_EQ(dispatch(effEditOpen, 0, 0, window), 1);
    ASSERT_NE(TestView::lastCreated, nullptr);
    EXPECT_TRUE(TestView::lastCreated->isAttached());
}

TEST_F(Vst2WrapperTest, NullRecordsAndPointersAreRefusedWithoutHarm)
{
    // Calls with a null AEffect record return 0 or do nothing instead of reaching the wrapper.
    EXPECT_EQ(effect->dispatcher(nullptr, effGetVendorVersion, 0, 0, nullptr, 0.0f), 0);
    effect->setParameter(nullptr, 0, 1.0f);
    EXPECT_EQ(effect->getParameter(nullptr, 0), 0.0f);
    float* none[2] = {nullptr, nullptr};
    effect->processReplacing(nullptr, none, none, 16);
    effect->processReplacing(effect, nullptr, nullptr, 16);
    effect->processReplacing(effect, none, none, 16);

    for (int opcode : {effGetEffectName, effGetVendorString, effGetProductString, effGetProgramName,
                       effGetParamDisplay, effCanDo, effProcessEvents, effGetChunk, effEditGetRect})
        EXPECT_EQ(dispatch(opcode, 0, 0, nullptr), 0) << opcode;
    // A negative sample rate, a zero block size and an unknown opcode are each refused with 0.
    EXPECT_EQ(dispatch(effSetSampleRate, 0, 0, nullptr, -1.0f), 0);
    EXPECT_EQ(dispatch(effSetBlockSize, 0, 0), 0);
    EXPECT_EQ(dispatch(9999), 0);

    // Missing input channels read as silence.
    resume(16);
    std::vector<float> left(16, 1.0f), right(16, 1.0f);
    float* outputs[] = {left.data(), right.data()};
    // A null input array is read as silence, so outputs prefilled with 1.0 come back as 0.
    effect->processReplacing(effect, nullptr, outputs, 16);
    EXPECT_EQ(left[0], 0.0f);
    EXPECT_EQ(right[15], 0.0f);
}
