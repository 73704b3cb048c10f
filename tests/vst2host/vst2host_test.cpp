// SPDX-License-Identifier: GPL-3.0-or-later
// A small VST 2 host: loads the built module, drives it through VSTPluginMain,
// the dispatcher, setParameter/getParameter and processReplacing, and holds
// what it sees against the same module driven as a VST 3 host drives it.
#include "public.sdk/source/common/memorystream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "tests/editor/xvfbsession.h"
#include "tests/vst2effecttest.h"
#include "vst2/fixedparameterchanges.h"

#include <pluginterfaces/fst/aeffectx.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, Bool, ...) would break the headers above.
#include <X11/Xlib.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// The unique id the effect must report in AEffect::uniqueID; it is only compared, never sent to
// the module.
constexpr int32 kVst2UniqueId = 0x753A2A24;
// The VST 3 parameter id that selects a program; the tests turn a program number into its
// normalized value with plainParamToNormalized so the reference instance lands on the same program
// the VST 2 side got through effSetProgram.
constexpr ParamID kPresetsParamId = 0x70727374;
// Both sides get this rate and kBlockSize below, and kBlockSize is also the length of every audio
// buffer and the frame count of every process call here.
constexpr double kSampleRate = 44100.0;
constexpr int32 kBlockSize = 256;

using VstPluginMainFunction = AEffect* (*)(audioMasterCallback);
using ModuleEntryFunction = bool (*)(void*);
using ModuleExitFunction = bool (*)();

// Converts a UTF-16 SDK string to ASCII in a zeroed 256-byte buffer, so VST 3 titles and program
// names can be compared with the char text the VST 2 dispatcher writes; longer text ends up cut to
// the buffer.
std::string utf8(const char16* text)
{
    char buffer[256] = {};
    UString(const_cast<char16*>(text), 256).toAscii(buffer, sizeof(buffer));
    return buffer;
}

/** The built module, loaded once for the whole program as a host loads it:
    opened, entered, and at the end left and closed. */
class LoadedModule : public ::testing::Environment
{
public:
    // Set during static initialization by AddGlobalTestEnvironment below; gtest owns the object,
    // and fixtures and plain tests reach the module through this pointer.
    static LoadedModule* instance;

    void SetUp() override
    {
        // The module stays mapped after dlclose, as in hosts that keep plug-in
        // libraries loaded: the libraries its editor draws with keep caches
        // for the life of the process, which would read as leaks once unmapped.
        handle = dlopen(ORVEX_MODULE_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        // On failure dlerror gives the loader's reason; handle stays null, so symbol() returns
        // nullptr and every fixture then stops at its own ASSERT_NE.
        ASSERT_NE(handle, nullptr) << dlerror();
        // ModuleEntry gets the library handle before any factory or VSTPluginMain call, as a Linux
        // VST 3 host does; a false result fails the whole environment.
        auto entry = symbol<ModuleEntryFunction>("ModuleEntry");
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry(handle));
    }

    void TearDown() override
    {
        // Nothing to leave or close when SetUp could not open the module.
        if (!handle)
            return;
        auto exit = symbol<ModuleExitFunction>("ModuleExit");
        // The && keeps a missing ModuleExit from being called; both a missing symbol and a false
        // result count as failures.
        EXPECT_TRUE(exit && exit());
        dlclose(handle);
        handle = nullptr;
    }

    // Looks up an exported name and casts it to the requested function pointer type; gives nullptr
    // when the module is not loaded or lacks the name, which callers check before calling.
    template <typename Function>
    Function symbol(const char* name) const
    {
        return handle ? reinterpret_cast<Function>(dlsym(handle, name)) : nullptr;
    }

private:
    void* handle = nullptr;
};

// Registering at static initialization makes gtest run SetUp before the first test and TearDown
// after the last, so one load serves every test.
LoadedModule* LoadedModule::instance =
    static_cast<LoadedModule*>(::testing::AddGlobalTestEnvironment(new LoadedModule));

// Answers audioMasterVersion with kVstVersion and 0 to everything else; the entry test shows the
// module yields an effect only to a host that reports a version.
VstIntPtr vst24Host(AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// A host that answers 0 to every opcode, the version query included.
VstIntPtr silentHost(AEffect*, int, int, VstIntPtr, void*, float)
{
    return 0;
}

// A VST 3 parameter id with its ASCII title, in VST 2 index order when built by vst2Parameters.
struct ParamInfo
{
    ParamID id;
    std::string title;
};

/** The same component created through the factory and driven as a VST 3 host drives it. */
struct Vst3Instance
{
    IPtr<IComponent> component;
    IPtr<IAudioProcessor> processor;
    IPtr<IEditController> controller;
    // Holds the points queued by edit() until the next process() hands them to the processor and
    // clears them.
    FixedParameterChanges changes{64};

    // Creates the factory's first class as an IComponent; on any failure it returns early with
    // every pointer empty, which the tests catch with ASSERT_TRUE(reference.controller). The
    // controller is queried from the component itself, and initialize gets no host context.
    explicit Vst3Instance(IPluginFactory* factory)
    {
        PClassInfo info;
        if (factory->getClassInfo(0, &info) != kResultOk)
            return;
        void* object = nullptr;
        if (factory->createInstance(reinterpret_cast<FIDString>(info.cid), IComponent::iid, &object) != kResultOk)
            return;
        // owned() adopts the reference createInstance returned without adding one, so the IPtr's
        // release balances it.
        component = owned(static_cast<IComponent*>(object));
        processor = FUnknownPtr<IAudioProcessor>(component);
        controller = FUnknownPtr<IEditController>(component);
        component->initialize(nullptr);
    }

    ~Vst3Instance()
    {
        // Only a created component is torn down, deactivated before terminate as a host does.
        if (component)
        {
            component->setActive(false);
            component->terminate();
        }
    }

    /** A controller-side edit, sent to the processor in the next block as well. */
    void edit(ParamID id, ParamValue value)
    {
        // Updates the controller at once and queues the same value at sample offset 0, so
        // controller and processor agree after the next process() call.
        controller->setParamNormalized(id, value);
        int32 index = 0;
        // addParameterData writes the queue's index into `index`, which addPoint then reuses as
        // its own out-argument for the point index.
        changes.addParameterData(id, index)->addPoint(0, value, index);
    }

    // The order matters to a VST 3 processor: buses and setup are set while inactive, then the
    // component is activated, then processing starts.
    void start()
    {
        SpeakerArrangement stereo = SpeakerArr::kStereo;
        processor->setBusArrangements(&stereo, 1, &stereo, 1);
        ProcessSetup setup{kRealtime, kSample32, kBlockSize, kSampleRate};
        processor->setupProcessing(setup);
        component->setActive(true);
        processor->setProcessing(true);
    }

    // Wraps each side's two channel pointers as one stereo bus and passes the pending changes;
    // clearing afterwards applies each edit exactly once.
    void process(float** inputs, float** outputs, int32 frames)
    {
        AudioBusBuffers in;
        in.numChannels = 2;
        in.channelBuffers32 = inputs;
        AudioBusBuffers out;
        out.numChannels = 2;
        out.channelBuffers32 = outputs;
        // Fields not set here, such as events and the process context, keep their default values.
        ProcessData data;
        data.numSamples = frames;
        data.symbolicSampleSize = kSample32;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
        data.inputParameterChanges = &changes;
        processor->process(data);
        changes.clear();
    }
};

// Each test gets a fresh VST 2 effect from VSTPluginMain with a version-reporting host, plus the
// same module's factory for building VST 3 reference instances.
class Vst2Host : public orvex::test::Vst2EffectTest
{
protected:
    void SetUp() override
    {
        auto main = module.symbol<VstPluginMainFunction>("VSTPluginMain");
        ASSERT_NE(main, nullptr);
        // Stored in the base class's field, which dispatch() and text() use.
        effect = main(&vst24Host);
        ASSERT_NE(effect, nullptr);
        auto getFactory = module.symbol<GetFactoryProc>("GetPluginFactory");
        ASSERT_NE(getFactory, nullptr);
        // The factory reference GetPluginFactory returns is adopted and released in TearDown by
        // resetting the pointer.
        factory = owned(getFactory());
        ASSERT_TRUE(factory);
    }

    void TearDown() override
    {
        // Closes whichever effect the test holds last, including one a test created itself after
        // closing the fixture's.
        if (effect)
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        factory = nullptr;
    }

    // Normalized values of all numParams parameters in index order, for before-and-after
    // comparisons.
    std::vector<float> parameterValues()
    {
        std::vector<float> values;
        for (int i = 0; i < effect->numParams; ++i)
            values.push_back(effect->getParameter(effect, i));
        return values;
    }

    /** The VST 3 parameter ids in the order the VST 2 side lists them. */
    std::vector<ParamInfo> vst2Parameters(IEditController* controller)
    {
        // Walks the controller's parameters in order and skips read-only and program-change ones;
        // the tests rely on entry i here matching VST 2 parameter index i.
        std::vector<ParamInfo> result;
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            ParameterInfo info{};
            controller->getParameterInfo(i, info);
            if ((info.flags & (ParameterInfo::kIsReadOnly | ParameterInfo::kIsProgramChange)) == 0)
                result.push_back({info.id, utf8(info.title)});
        }
        return result;
    }

    // Safe to bind at construction because the environment outlives every test.
    const LoadedModule& module = *LoadedModule::instance;
    IPtr<IPluginFactory> factory;
};

} // namespace

// VSTPluginMain must refuse both a host that reports no version and a null callback.
TEST(Vst2Entry, AHostThatReportsNoVersionGetsNoEffect)
{
    auto main = LoadedModule::instance->symbol<VstPluginMainFunction>("VSTPluginMain");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main(&silentHost), nullptr);
    EXPECT_EQ(main(nullptr), nullptr);
}

TEST_F(Vst2Host, IdentifiesItselfAndNamesItsParametersAndPrograms)
{
    // The header fields a VST 2 host reads before any dispatcher call.
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->uniqueID, kVst2UniqueId);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(text(effGetEffectName), "Orvex");
    EXPECT_EQ(text(effGetVendorString), "Pelmora");
    EXPECT_TRUE(effect->flags & effFlagsProgramChunks);

    Vst3Instance reference(factory);
    ASSERT_TRUE(reference.controller);
    const std::vector<ParamInfo> expected = vst2Parameters(reference.controller);
    // The VST 2 parameter count must equal the number of writable, non-program VST 3 parameters.
    ASSERT_EQ(effect->numParams, static_cast<int>(expected.size()));
    for (int i = 0; i < effect->numParams; ++i)
    {
        // Names longer than the host's 24-byte buffer are cut short.
        EXPECT_EQ(text(effGetParamName, i), expected[static_cast<size_t>(i)].title.substr(0, 23)) << i;
        // Each VST 2 value must match the controller's normalized value for the same parameter,
        // compared as float since VST 2 carries floats.
        EXPECT_FLOAT_EQ(effect->getParameter(effect, i),
                        static_cast<float>(reference.controller->getParamNormalized(expected[static_cast<size_t>(i)].id)))
            << i;
    }

    FUnknownPtr<IUnitInfo> units(reference.component);
    ASSERT_TRUE(units);
    ProgramListInfo list{};
    // Program list 0 of the component's unit info is the reference for the 16 VST 2 programs.
    ASSERT_EQ(units->getProgramListInfo(0, list), kResultOk);
    ASSERT_EQ(effect->numPrograms, 16);
    ASSERT_EQ(list.programCount, 16);
    for (int i = 0; i < effect->numPrograms; ++i)
    {
        String128 name{};
        units->getProgramName(list.id, i, name);
        // Names are compared on their first 24 characters.
        EXPECT_EQ(text(effGetProgramNameIndexed, i), utf8(name).substr(0, 24)) << i;
        // Guards against both sides agreeing on empty names.
        EXPECT_FALSE(text(effGetProgramNameIndexed, i).empty()) << i;
    }

    // Both sides get the same rate and block size and are activated before their reported delays
    // are compared.
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
    dispatch(effSetBlockSize, 0, kBlockSize);
    dispatch(effMainsChanged, 0, 1);
    reference.start();
    EXPECT_EQ(effect->initialDelay, static_cast<int>(reference.processor->getLatencySamples()));
}

TEST_F(Vst2Host, AProgramChangeSetsTheParametersAsInVst3)
{
    Vst3Instance reference(factory);
    ASSERT_TRUE(reference.controller);
    const std::vector<ParamInfo> parameters = vst2Parameters(reference.controller);
    // Taken once before the loop, so program 11 is also compared with the initial values, not with
    // program 3.
    const std::vector<float> before = parameterValues();
    for (int program : {3, 11})
    {
        // effSetProgram answers 1 on acceptance, and effGetProgram must read the number back.
        ASSERT_EQ(dispatch(effSetProgram, 0, program), 1);
        EXPECT_EQ(dispatch(effGetProgram), program);
        reference.edit(kPresetsParamId, reference.controller->plainParamToNormalized(kPresetsParamId, program));
        const std::vector<float> after = parameterValues();
        EXPECT_NE(after, before) << "program " << program;
        for (size_t i = 0; i < parameters.size(); ++i)
            EXPECT_FLOAT_EQ(after[i], static_cast<float>(reference.controller->getParamNormalized(parameters[i].id)))
                << "program " << program << ", " << parameters[i].title;
    }
}

// Pins the last index to Quality and indices 23 and 24 to their names, so a parameter inserted in
// between would show.
TEST_F(Vst2Host, QualityComesAfterEveryOlderParameter)
{
    // Added after the rest, so every older index keeps its meaning.
    const int last = effect->numParams - 1;
    EXPECT_EQ(text(effGetParamName, last), "Quality");
    EXPECT_EQ(text(effGetParamName, 23), "Plus");
    EXPECT_EQ(text(effGetParamName, 24), "VectorJoystick X");
    effect->setParameter(effect, last, 0.5f);
    // A normalized 0.5 on Quality must display as High.
    EXPECT_EQ(text(effGetParamDisplay, last), "High");
}

TEST_F(Vst2Host, AChunkRoundTripRestoresEveryControl)
{
    dispatch(effSetProgram, 0, 2);
    effect->setParameter(effect, 0, 0.3f);
    effect->setParameter(effect, 5, 0.8f);
    const std::vector<float> saved = parameterValues();
    void* data = nullptr;
    // effGetChunk returns the size and points data at a buffer the effect keeps; the bytes are
    // copied at once so the test owns them.
    const VstIntPtr size = dispatch(effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    const std::vector<char> chunk(static_cast<char*>(data), static_cast<char*>(data) + size);

    dispatch(effSetProgram, 0, 9);
    // Program 9 must differ from the saved state, or restoring it would prove nothing.
    ASSERT_NE(parameterValues(), saved);
    // The dispatcher takes a non-const pointer; a return of 1 means the chunk was accepted.
    ASSERT_EQ(dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), const_cast<char*>(chunk.data())), 1);
    // The chunk holds plain values; the tapers' fast logarithm and power
    // bring a normalized value back to within a few 1e-5.
    const std::vector<float> restored = parameterValues();
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_NEAR(restored[i], saved[i], 1e-4f) << "parameter " << i << " " << text(effGetParamName, static_cast<int>(i));

    // A chunk cut short is refused and changes nothing.
    dispatch(effSetProgram, 0, 9);
    // The state a refused chunk must leave exactly as it was.
    const std::vector<float> program9 = parameterValues();
    EXPECT_EQ(dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size() / 2), const_cast<char*>(chunk.data())),
              0);
    EXPECT_EQ(parameterValues(), program9);
}

TEST_F(Vst2Host, Vst2AudioEqualsVst3AudioForTheSameSettings)
{
    Vst3Instance reference(factory);
    ASSERT_TRUE(reference.controller);
    const std::vector<ParamInfo> parameters = vst2Parameters(reference.controller);

    // The same settings both ways: a program, then two controls moved and
    // Quality (the last parameter) set to Ultra.
    const int program = 5;
    dispatch(effSetProgram, 0, program);
    reference.edit(kPresetsParamId, reference.controller->plainParamToNormalized(kPresetsParamId, program));
    const int quality = effect->numParams - 1;
    // Index is the VST 2 parameter number and value is given to both sides as the same normalized
    // value; parameters[index] gives the matching VST 3 id by the ordering vst2Parameters keeps.
    for (const auto& [index, value] : {std::pair{0, 0.7f}, std::pair{4, 0.25f}, std::pair{quality, 1.0f}})
    {
        effect->setParameter(effect, index, value);
        reference.edit(parameters[static_cast<size_t>(index)].id, value);
    }

    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
    dispatch(effSetBlockSize, 0, kBlockSize);
    dispatch(effMainsChanged, 0, 1);
    reference.start();

    std::vector<float> left(kBlockSize), right(kBlockSize);
    std::vector<float> vst2Left(kBlockSize), vst2Right(kBlockSize), vst3Left(kBlockSize), vst3Right(kBlockSize);
    float* inputs[] = {left.data(), right.data()};
    float* vst2Outputs[] = {vst2Left.data(), vst2Right.data()};
    float* vst3Outputs[] = {vst3Left.data(), vst3Right.data()};
    double largestDifference = 0.0;
    double outputEnergy = 0.0;
    // 16 blocks of 256 samples, 4096 samples or about 93 ms at 44100 Hz.
    for (int block = 0; block < 16; ++block)
    {
        for (int32 i = 0; i < kBlockSize; ++i)
        {
            // Time counts from the first block, so block 1's first sample is at 256/44100, about
            // 5.8 ms, and the sines run on without jumps at block boundaries.
            const double t = (block * kBlockSize + i) / kSampleRate;
            left[static_cast<size_t>(i)] = static_cast<float>(0.4 * std::sin(2.0 * M_PI * 110.0 * t));
            right[static_cast<size_t>(i)] = static_cast<float>(0.3 * std::sin(2.0 * M_PI * 164.8 * t));
        }
        // Both sides read the same input buffers but write separate outputs.
        effect->processReplacing(effect, inputs, vst2Outputs, kBlockSize);
        reference.process(inputs, vst3Outputs, kBlockSize);
        for (int32 i = 0; i < kBlockSize; ++i)
        {
            // The largest absolute sample difference over both channels; it must be exactly 0, so
            // the two paths must produce bit-identical audio.
            largestDifference = std::max({largestDifference, std::fabs(double(vst2Left[i]) - vst3Left[i]),
                                          std::fabs(double(vst2Right[i]) - vst3Right[i])});
            // Only the left channel's energy is summed; it just has to show the effect is not
            // silent.
            outputEnergy += double(vst2Left[i]) * vst2Left[i];
        }
    }
    EXPECT_EQ(largestDifference, 0.0);
    EXPECT_GT(outputEnergy, 1e-3) << "the comparison needs sound, not silence";
}

TEST_F(Vst2Host, ReportsNoDelayAndAClicksResponsePeaksWithinItsFirst64Samples)
{
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
    dispatch(effSetBlockSize, 0, kBlockSize);
    dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(effect->initialDelay, 0);

    std::vector<float> left(kBlockSize), right(kBlockSize), outLeft(kBlockSize), outRight(kBlockSize);
    // A 0.5 impulse at the first sample of the first block; the loop zeroes it after that block,
    // so later blocks get silence.
    left[0] = right[0] = 0.5f;
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    std::vector<float> response;
    // 2048 / 256 gives 8 blocks, and only the left output is collected.
    for (int block = 0; block * kBlockSize < 2048; ++block)
    {
        effect->processReplacing(effect, inputs, outputs, kBlockSize);
        response.insert(response.end(), outLeft.begin(), outLeft.end());
        left[0] = right[0] = 0.0f;
    }
    // The sample of largest magnitude; its position must be below 64 and its size above 1e-3.
    const auto peak = std::max_element(response.begin(), response.end(),
                                       [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_GT(std::fabs(*peak), 1e-3f);
    EXPECT_LT(peak - response.begin(), 64);
}

TEST_F(Vst2Host, AutomationOnTheAudioThreadAndProgramChangesOnTheUserInterfaceThreadMeetSafely)
{
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
    dispatch(effSetBlockSize, 0, kBlockSize);
    dispatch(effMainsChanged, 0, 1);
    void* data = nullptr;
    const VstIntPtr size = dispatch(effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    // Captured before the threads start, so each later reload restores this initial state.
    std::vector<char> chunk(static_cast<char*>(data), static_cast<char*>(data) + size);

    // As VST 2 hosts do: automation and audio on one thread, the user's
    // program changes and a project reload on another.
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    // Written only by the audio thread and read after join(), which orders the access.
    bool finite = true;
    std::thread audio([&] {
        std::vector<float> left(kBlockSize), right(kBlockSize), outLeft(kBlockSize), outRight(kBlockSize);
        float* inputs[] = {left.data(), right.data()};
        float* outputs[] = {outLeft.data(), outRight.data()};
        // Runs until stopped and at least 8 blocks are done: `!stop || n < 8` keeps it going past
        // a stop that comes before the eighth block.
        for (int n = 0; !stop || n < 8; ++n)
        {
            for (int32 i = 0; i < kBlockSize; ++i)
                left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] =
                    static_cast<float>(0.3 * std::sin(0.05 * (n * kBlockSize + i)));
            // Parameter 3 steps through 0.0 to 0.9 across blocks while the other thread reads its
            // display text.
            effect->setParameter(effect, 3, static_cast<float>(n % 10) / 10.0f);
            effect->processReplacing(effect, inputs, outputs, kBlockSize);
            for (int32 i = 0; i < kBlockSize; ++i)
                finite = finite && std::isfinite(outLeft[static_cast<size_t>(i)]) &&
                         std::isfinite(outRight[static_cast<size_t>(i)]);
            ++blocks;
        }
    });
    // 24 rounds cycling programs 0..15 and parameter 1 in sevenths; at k = 7, 15 and 23 the saved
    // chunk is reloaded during processing.
    for (int k = 0; k < 24; ++k)
    {
        dispatch(effSetProgram, 0, k % 16);
        effect->setParameter(effect, 1, static_cast<float>(k % 7) / 7.0f);
        text(effGetParamDisplay, 3);
        if (k % 8 == 7)
            dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data());
    }
    stop = true;
    audio.join();
    EXPECT_TRUE(finite);
    EXPECT_GE(blocks.load(), 8);
}

namespace {
// Number of direct children of the window; 0 when XQueryTree fails, and the child list is freed.
unsigned int childWindowCount(Display* display, Window window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return 0;
    if (children)
        XFree(children);
    return count;
}
} // namespace

TEST_F(Vst2Host, TheEditorLivesInTheHostsWindowAndRunsOnIdle)
{
    XvfbSession xvfb;
    // Without a virtual X server the test is skipped, not failed.
    if (!xvfb.error().empty())
        GTEST_SKIP() << xvfb.error();
    ASSERT_TRUE(effect->flags & effFlagsHasEditor);
    ERect* rect = nullptr;
    ASSERT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    // The unzoomed editor is 306 by 426 pixels.
    EXPECT_EQ(rect->right - rect->left, 306);
    EXPECT_EQ(rect->bottom - rect->top, 426);

    Display* display = XOpenDisplay(xvfb.display().c_str());
    ASSERT_NE(display, nullptr);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 306, 426, 0, 0, 0);
    XMapWindow(display, window);
    // XSync makes the host window exist on the server before the editor is given its id.
    XSync(display, False);

    // The X window id goes in the ptr argument, as VST 2 on X11 passes the parent.
    ASSERT_EQ(dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window)), 1);
    // Ten idle calls 10 ms apart give the editor time to create and map its window.
    for (int i = 0; i < 10; ++i)
    {
        dispatch(effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XSync(display, False);
    // A VST 2 host knows no XEmbed: the editor shows its window itself, and
    // still carries the protocol's info for hosts that do.
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    ASSERT_TRUE(XQueryTree(display, window, &root, &parent, &children, &count));
    ASSERT_EQ(count, 1u) << "the editor embeds its own window";
    const Window editorWindow = children[0];
    XFree(children);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, editorWindow, &attributes);
    EXPECT_EQ(attributes.map_state, IsViewable);
    const Atom info = XInternAtom(display, "_XEMBED_INFO", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, bytesAfter = 0;
    unsigned char* data = nullptr;
    // Reads two items of _XEMBED_INFO, typed as its own atom; both must be present.
    XGetWindowProperty(display, editorWindow, info, 0, 2, False, info, &type, &format, &items,
                       &bytesAfter, &data);
    EXPECT_EQ(items, 2u);
    if (data)
        XFree(data);

    EXPECT_EQ(dispatch(effEditClose), 1);
    // The editor's connection removes its window; give the server a moment.
    unsigned int remaining = 1;
    // Polls up to 100 times, 10 ms apart, about one second, until the host window has no children.
    for (int i = 0; i < 100 && remaining > 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        XSync(display, False);
        remaining = childWindowCount(display, window);
    }
    EXPECT_EQ(remaining, 0u) << "closing the editor removes its window";
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

namespace
{
// The window sizes the plug-in asked a VST 2 host for, which agrees to each.
std::vector<std::pair<int, int>> sizeRequests;

// Reports a version like vst24Host and records each audioMasterSizeWindow as width (index) and
// height (value), returning 1 to accept it.
VstIntPtr resizingHost(AEffect*, int opcode, int index, VstIntPtr value, void*, float)
{
    if (opcode == audioMasterVersion)
        return kVstVersion;
    if (opcode == audioMasterSizeWindow)
    {
        sizeRequests.emplace_back(index, static_cast<int>(value));
        return 1;
    }
    return 0;
}

// The effect's chunk with the editor zoom (its last field) set to `zoom`.
std::vector<char> chunkWithZoom(AEffect* effect, float zoom)
{
    void* data = nullptr;
    const VstIntPtr size = effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0.0f);
    std::vector<char> chunk(static_cast<char*>(data), static_cast<char*>(data) + size);
    // Overwrites the chunk's last sizeof(float) bytes with the zoom; memcpy avoids any alignment
    // requirement on the chunk's end.
    std::memcpy(chunk.data() + chunk.size() - sizeof zoom, &zoom, sizeof zoom);
    return chunk;
}
} // namespace

TEST_F(Vst2Host, TheEditorRectAndTheHostWindowFollowTheZoom)
{
    XvfbSession xvfb;
    if (!xvfb.error().empty())
        GTEST_SKIP() << xvfb.error();
    // Replaces the fixture's effect with one made for resizingHost; TearDown then closes the new
    // one.
    dispatch(effClose);
    effect = module.symbol<VstPluginMainFunction>("VSTPluginMain")(&resizingHost);
    ASSERT_NE(effect, nullptr);
    // The list is global and may hold requests from an earlier effect.
    sizeRequests.clear();

    // A project saved at 200 %: the editor's rectangle is the zoomed face.
    std::vector<char> chunk = chunkWithZoom(effect, 2.0f);
    ASSERT_EQ(dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data()), 1);
    ERect* rect = nullptr;
    ASSERT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1);
    // Zoom 2.0 doubles 306 by 426 to 612 by 852.
    EXPECT_EQ(rect->right - rect->left, 612);
    EXPECT_EQ(rect->bottom - rect->top, 852);

    Display* display = XOpenDisplay(xvfb.display().c_str());
    ASSERT_NE(display, nullptr);
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 612, 852, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    ASSERT_EQ(dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window)), 1);

    // Another zoom while open: the editor asks the host for a window to fit.
    chunk = chunkWithZoom(effect, 1.5f);
    ASSERT_EQ(dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data()), 1);
    // Idles up to 100 times, 10 ms apart, until the editor asks for a new size.
    for (int i = 0; i < 100 && sizeRequests.empty(); ++i)
    {
        dispatch(effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(sizeRequests.size(), 1u);
    // Zoom 1.5 gives 306 × 1.5 = 459 by 426 × 1.5 = 639, and the request must come exactly once
    // with these numbers.
    EXPECT_EQ(sizeRequests[0], std::make_pair(459, 639));
    ASSERT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right - rect->left, 459);
    EXPECT_EQ(rect->bottom - rect->top, 639);

    EXPECT_EQ(dispatch(effEditClose), 1);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}
