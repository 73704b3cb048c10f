// SPDX-License-Identifier: GPL-3.0-or-later
// The single-object effect, the class factory and the module glue, driven as a VST 3 host drives them.
#include "tests/vst3sdk/gaineffect.h"
#include "vst2/fixedparameterchanges.h"
#include "vst3/sdk/moduleentry.h"

#include "public.sdk/source/common/memorystream.h"
#include "pluginterfaces/base/ustring.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

using namespace orvex::test;

namespace {

std::string ascii(const char16* text)
{
    // The 256 passed to UString and the zeroed 256-byte buffer limit both the UTF-16 text read and
    // the ASCII text written, so the returned string always ends at a terminator inside the
    // buffer.
    char buffer[256] = {};
    UString(const_cast<char16*>(text), 256).toAscii(buffer, sizeof(buffer));
    return buffer;
}

template <typename Interface>
IPtr<Interface> query(FUnknown* object)
{
    void* result = nullptr;
    if (object->queryInterface(Interface::iid, &result) != kResultOk)
        return nullptr;
    return owned(static_cast<Interface*>(result));
}

struct CreatedEffect
{
    IPtr<IPluginFactory> factory = owned(createGainEffectFactory());
    IPtr<IComponent> component;

    CreatedEffect()
    {
        void* object = nullptr;
        // The SDK takes class ids as FIDString, so the TUID byte array is passed through a cast
        // rather than converted.
        factory->createInstance(reinterpret_cast<FIDString>(kGainEffectClassId), IComponent::iid, &object);
        component = owned(static_cast<IComponent*>(object));
    }
};

} // namespace

TEST(PluginFactory, AnswersFactoryAndClassInformation)
{
    IPtr<IPluginFactory> factory = owned(createGainEffectFactory());
    PFactoryInfo factoryInfo;
    ASSERT_EQ(factory->getFactoryInfo(&factoryInfo), kResultOk);
    EXPECT_STREQ(factoryInfo.vendor, "Test Vendor");
    EXPECT_STREQ(factoryInfo.email, "Gain Test 1.2.3.4");
    EXPECT_EQ(factoryInfo.flags, PFactoryInfo::kUnicode);
    ASSERT_EQ(factory->countClasses(), 1);

    PClassInfo info;
    ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
    EXPECT_EQ(FUID::fromTUID(info.cid), FUID::fromTUID(kGainEffectClassId));
    EXPECT_EQ(info.cardinality, PClassInfo::kManyInstances);
    EXPECT_STREQ(info.category, "Audio Module Class");
    EXPECT_STREQ(info.name, "Gain Test");

    // The factory is asked for IPluginFactory3 at run time, because a host cannot assume the newer
    // interface exists.
    auto factory3 = query<IPluginFactory3>(factory);
    ASSERT_TRUE(factory3);
    PClassInfo2 info2;
    ASSERT_EQ(factory3->getClassInfo2(0, &info2), kResultOk);
    EXPECT_STREQ(info2.subCategories, "Fx");
    // The class record leaves its vendor empty; the VST 2 test below shows the factory's vendor
    // standing in for it.
    EXPECT_STREQ(info2.vendor, "");
    EXPECT_STREQ(info2.version, "1.2.3.4");
    PClassInfoW infoW;
    ASSERT_EQ(factory3->getClassInfoUnicode(0, &infoW), kResultOk);
    EXPECT_EQ(ascii(infoW.name), "Gain Test");
    EXPECT_EQ(ascii(infoW.version), "1.2.3.4");

    // Indices outside the list and missing records are refused.
    EXPECT_EQ(factory->getClassInfo(1, &info), kInvalidArgument);
    // Class indices are signed, so -1 is refused as well as indices past the end.
    EXPECT_EQ(factory3->getClassInfo2(-1, &info2), kInvalidArgument);
    EXPECT_EQ(factory3->getClassInfoUnicode(1, &infoW), kInvalidArgument);
    EXPECT_EQ(factory->getClassInfo(0, nullptr), kInvalidArgument);
    EXPECT_EQ(factory->getFactoryInfo(nullptr), kInvalidArgument);
}

TEST(PluginFactory, CreatesByClassIdAndRefusesUnknownIds)
{
    IPtr<IPluginFactory> factory = owned(createGainEffectFactory());
    void* object = nullptr;
    ASSERT_EQ(factory->createInstance(reinterpret_cast<FIDString>(kGainEffectClassId), IAudioProcessor::iid, &object),
              kResultOk);
    ASSERT_NE(object, nullptr);
    auto* processor = static_cast<IAudioProcessor*>(object);
    // The caller holds the only reference: releasing it destroys the instance.
    EXPECT_EQ(processor->release(), 0u);

    const TUID unknownClass = INLINE_UID(1, 2, 3, 4);
    // The out pointer is preset to a non-null value so the checks after each failed call prove
    // that createInstance clears it rather than leaving it untouched.
    object = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(factory->createInstance(reinterpret_cast<FIDString>(unknownClass), IComponent::iid, &object),
              kNoInterface);
    EXPECT_EQ(object, nullptr);
    object = reinterpret_cast<void*>(0x1);
    // The class id is known but the interface is not one the effect has, so creation still fails
    // with kNoInterface.
    EXPECT_EQ(factory->createInstance(reinterpret_cast<FIDString>(kGainEffectClassId), IPluginFactory::iid, &object),
              kNoInterface);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(factory->createInstance(nullptr, IComponent::iid, &object), kInvalidArgument);
}

TEST(PluginFactory, ClearsTheModulesPointerWhenTheLastReferenceGoes)
{
    std::mutex pointerMutex;
    CPluginFactory* modulePointer = new CPluginFactory(PFactoryInfo("V", "", "", 0));
    modulePointer->clearPointerOnRelease(&modulePointer, pointerMutex);
    CPluginFactory* held = modulePointer;
    EXPECT_EQ(held->addRef(), 2u);
    EXPECT_EQ(held->release(), 1u);
    EXPECT_EQ(modulePointer, held);
    EXPECT_EQ(held->release(), 0u);
    EXPECT_EQ(modulePointer, nullptr);
}

TEST(SingleComponentEffect, OneObjectAnswersEveryInterface)
{
    CreatedEffect effect;
    ASSERT_TRUE(effect.component);
    FUnknown* identity = query<FUnknown>(effect.component);
    EXPECT_EQ(query<FUnknown>(query<IAudioProcessor>(effect.component)), identity);
    EXPECT_EQ(query<FUnknown>(query<IEditController>(effect.component)), identity);
    EXPECT_EQ(query<FUnknown>(query<IEditController2>(effect.component)), identity);
    EXPECT_EQ(query<FUnknown>(query<IConnectionPoint>(effect.component)), identity);
    EXPECT_EQ(query<FUnknown>(query<IPluginBase>(effect.component)), identity);
    EXPECT_EQ(query<FUnknown>(query<IUnitInfo>(effect.component)), identity);
    EXPECT_FALSE(query<IPluginFactory>(effect.component));

    // The defaults a single-object effect keeps.
    auto processor = query<IAudioProcessor>(effect.component);
    TUID controllerClass{};
    RoutingInfo in{}, out{};
    // These are the answers a single-object effect gives when it has no separate controller class,
    // no IO modes, no routing and no processing-state notice.
    EXPECT_EQ(effect.component->getControllerClassId(controllerClass), kNotImplemented);
    EXPECT_EQ(effect.component->setIoMode(kAdvanced), kNotImplemented);
    EXPECT_EQ(effect.component->getRoutingInfo(in, out), kNotImplemented);
    EXPECT_EQ(processor->setProcessing(true), kNotImplemented);
    // GainEffect::lastCreated points at the most recently created effect, which is the one made by
    // CreatedEffect above.
    EXPECT_EQ(GainEffect::lastCreated->openHelp(false), kResultFalse);
    EXPECT_EQ(GainEffect::lastCreated->openAboutBox(false), kResultFalse);
}

TEST(SingleComponentEffect, InitializeAddsBusesAndTerminateRemovesThem)
{
    CreatedEffect effect;
    auto controller = query<IEditController>(effect.component);
    for (int cycle = 0; cycle < 2; ++cycle)
    {
        ASSERT_EQ(effect.component->initialize(nullptr), kResultOk);
        EXPECT_EQ(effect.component->getBusCount(kAudio, kInput), 1);
        EXPECT_EQ(effect.component->getBusCount(kAudio, kOutput), 1);
        EXPECT_EQ(effect.component->getBusCount(kEvent, kInput), 1);
        EXPECT_EQ(effect.component->getBusCount(kEvent, kOutput), 0);
        // The four parameters are gain, invert, a read-only level and the program change, as the
        // VST 2 test below counts them.
        EXPECT_EQ(controller->getParameterCount(), 4);

        BusInfo info{};
        ASSERT_EQ(effect.component->getBusInfo(kAudio, kOutput, 0, info), kResultOk);
        EXPECT_EQ(ascii(info.name), "Output");
        EXPECT_EQ(info.channelCount, 2);
        EXPECT_EQ(info.direction, kOutput);
        EXPECT_EQ(info.busType, kMain);
        EXPECT_EQ(info.flags, static_cast<uint32>(BusInfo::kDefaultActive));
        ASSERT_EQ(effect.component->getBusInfo(kEvent, kInput, 0, info), kResultOk);
        EXPECT_EQ(info.channelCount, 16);
        EXPECT_EQ(info.mediaType, kEvent);

        // There is one audio input bus, so index 1 is past the end, and the event output list is
        // empty, so even index 0 is refused.
        EXPECT_EQ(effect.component->getBusInfo(kAudio, kInput, 1, info), kInvalidArgument);
        EXPECT_EQ(effect.component->getBusInfo(kEvent, kOutput, 0, info), kInvalidArgument);
        EXPECT_EQ(effect.component->activateBus(kAudio, kInput, 0, false), kResultTrue);
        EXPECT_EQ(effect.component->activateBus(kAudio, kInput, -1, true), kInvalidArgument);

        ASSERT_EQ(effect.component->terminate(), kResultOk);
        EXPECT_EQ(effect.component->getBusCount(kAudio, kInput), 0);
        EXPECT_EQ(effect.component->getBusCount(kEvent, kInput), 0);
        EXPECT_EQ(controller->getParameterCount(), 0);
    }
}

TEST(SingleComponentEffect, BusArrangementsFollowTheBusList)
{
    CreatedEffect effect;
    ASSERT_EQ(effect.component->initialize(nullptr), kResultOk);
    auto processor = query<IAudioProcessor>(effect.component);

    struct Case
    {
        std::vector<SpeakerArrangement> inputs, outputs;
        tresult expected;
    };
    const Case cases[] = {
        {{SpeakerArr::kMono}, {SpeakerArr::kMono}, kResultTrue},
        {{SpeakerArr::kStereo}, {SpeakerArr::kStereo}, kResultTrue},
        {{SpeakerArr::kMono}, {SpeakerArr::kStereo}, kResultFalse},
        {{SpeakerArr::kStereo, SpeakerArr::kStereo}, {SpeakerArr::kStereo}, kResultFalse},
    };
    for (const Case& c : cases)
    {
        std::vector<SpeakerArrangement> inputs = c.inputs, outputs = c.outputs;
        // The output arrangement is read before the call so that a refused call can be shown to
        // leave it unchanged.
        SpeakerArrangement before = 0;
        processor->getBusArrangement(kOutput, 0, before);
        EXPECT_EQ(processor->setBusArrangements(inputs.data(), static_cast<int32>(inputs.size()), outputs.data(),
                                                static_cast<int32>(outputs.size())),
                  c.expected);
        SpeakerArrangement in = 0, out = 0;
        ASSERT_EQ(processor->getBusArrangement(kInput, 0, in), kResultTrue);
        ASSERT_EQ(processor->getBusArrangement(kOutput, 0, out), kResultTrue);
        EXPECT_EQ(out, c.expected == kResultTrue ? c.outputs[0] : before);
        if (c.expected == kResultTrue)
        {
            EXPECT_EQ(in, c.inputs[0]);
            BusInfo info{};
            effect.component->getBusInfo(kAudio, kInput, 0, info);
            // The bus channel count follows the accepted arrangement, for example 1 for kMono and
            // 2 for kStereo.
            EXPECT_EQ(info.channelCount, SpeakerArr::getChannelCount(c.inputs[0]));
        }
    }

    // The base class itself: more buses than exist, negative counts and missing arrays.
    auto& base = static_cast<SingleComponentEffect&>(*GainEffect::lastCreated);
    SpeakerArrangement stereo[2] = {SpeakerArr::kStereo, SpeakerArr::kStereo};
    EXPECT_EQ(base.SingleComponentEffect::setBusArrangements(stereo, 2, stereo, 1), kResultFalse);
    EXPECT_EQ(base.SingleComponentEffect::setBusArrangements(stereo, -1, stereo, 1), kInvalidArgument);
    EXPECT_EQ(base.SingleComponentEffect::setBusArrangements(nullptr, 1, stereo, 1), kInvalidArgument);
    SpeakerArrangement arrangement = 0;
    EXPECT_EQ(processor->getBusArrangement(kOutput, 1, arrangement), kInvalidArgument);
    EXPECT_EQ(processor->getBusArrangement(kInput, -1, arrangement), kInvalidArgument);
}

TEST(SingleComponentEffect, SetupProcessingRefusesDoublePrecisionAndKeepsTheLastSetup)
{
    CreatedEffect effect;
    auto processor = query<IAudioProcessor>(effect.component);
    EXPECT_EQ(processor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(processor->canProcessSampleSize(kSample64), kResultFalse);

    ProcessSetup setup{kRealtime, kSample32, 256, 48000.0};
    EXPECT_EQ(processor->setupProcessing(setup), kResultOk);
    ProcessSetup refused{kOffline, kSample64, 4096, 96000.0};
    // The refused 64-bit setup must not overwrite the stored one, so the 256-sample, 48 kHz setup
    // remains.
    EXPECT_EQ(processor->setupProcessing(refused), kResultFalse);
    const ProcessSetup& kept = GainEffect::lastCreated->currentSetup();
    EXPECT_EQ(kept.maxSamplesPerBlock, 256);
    EXPECT_EQ(kept.sampleRate, 48000.0);
    EXPECT_EQ(kept.symbolicSampleSize, kSample32);
    EXPECT_EQ(processor->getTailSamples(), kNoTail);
}

TEST(SingleComponentEffect, StateRoundTripsThroughAMemoryStream)
{
    CreatedEffect source;
    ASSERT_EQ(source.component->initialize(nullptr), kResultOk);
    auto controller = query<IEditController>(source.component);
    // A normalized value of 1.0 on the program-change parameter selects the last of the three
    // presets, -12 dB and inverted.
    controller->setParamNormalized(kPresetId, 1.0); // "Cut Inverted"
    MemoryStream saved;
    ASSERT_EQ(source.component->getState(&saved), kResultOk);
    // The state is 8 bytes: two floats, with the gain in dB first, as the chunk test below reads
    // it.
    EXPECT_EQ(saved.getSize(), 8);

    CreatedEffect restored;
    ASSERT_EQ(restored.component->initialize(nullptr), kResultOk);
    // Each reader leaves the stream at its end, so the stream is rewound before both setState and
    // setComponentState read the same bytes.
    saved.seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(restored.component->setState(&saved), kResultOk);
    saved.seek(0, IBStream::kIBSeekSet, nullptr);
    auto restoredController = query<IEditController>(restored.component);
    ASSERT_EQ(restoredController->setComponentState(&saved), kResultOk);
    // lastCreated is now the restored effect, because it was created after the source. -12 dB
    // normalizes to 0.25 on the -24 to +24 dB range: (-12 + 24) / 48.
    EXPECT_FLOAT_EQ(GainEffect::lastCreated->gainDb(), -12.0f);
    EXPECT_TRUE(GainEffect::lastCreated->inverted());
    EXPECT_DOUBLE_EQ(restoredController->getParamNormalized(kGainId), 0.25);
    EXPECT_DOUBLE_EQ(restoredController->getParamNormalized(kInvertId), 1.0);
    restored.component->terminate();
    source.component->terminate();
}

TEST(SingleComponentEffect, ProcessesABlockWithParameterChanges)
{
    CreatedEffect effect;
    ASSERT_EQ(effect.component->initialize(nullptr), kResultOk);
    auto processor = query<IAudioProcessor>(effect.component);
    ProcessSetup setup{kRealtime, kSample32, 64, 44100.0};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(effect.component->setActive(true), kResultOk);

    std::vector<float> left(64, 0.5f), right(64, -0.25f), outLeft(64), outRight(64);
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    AudioBusBuffers in;
    in.numChannels = 2;
    in.channelBuffers32 = inputs;
    AudioBusBuffers out;
    out.numChannels = 2;
    out.channelBuffers32 = outputs;
    // addParameterData hands back the queue for kInvertId and writes its position into index;
    // index is then reused for addPoint's own out value. The point at sample offset 0 sets invert
    // to 1.0 for the whole block.
    FixedParameterChanges changes(4);
    int32 index = 0;
    changes.addParameterData(kInvertId, index)->addPoint(0, 1.0, index);
    ProcessData data;
    data.numSamples = 64;
    data.symbolicSampleSize = kSample32;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    data.inputParameterChanges = &changes;
    ASSERT_EQ(processor->process(data), kResultOk);
    // Unity gain with invert on flips the sign of each input: 0.5 becomes -0.5 and -0.25 becomes
    // 0.25.
    EXPECT_FLOAT_EQ(outLeft[63], -0.5f);
    EXPECT_FLOAT_EQ(outRight[0], 0.25f);
    effect.component->setActive(false);
    effect.component->terminate();
}

TEST(ModuleEntry, CountsEntriesAndFindsTheResourcesBesideTheLibrary)
{
    // Entries and exits are counted. An exit with no matching enter fails, and the nested enter
    // with nullptr keeps the first handle. The handle is cleared only when the count returns to
    // zero, after the second exit.
    EXPECT_FALSE(orvex::exitModule());
    int handle = 0;
    EXPECT_TRUE(orvex::enterModule(&handle));
    EXPECT_TRUE(orvex::enterModule(nullptr));
    EXPECT_EQ(orvex::moduleHandle(), &handle);
    EXPECT_TRUE(orvex::exitModule());
    EXPECT_EQ(orvex::moduleHandle(), &handle);
    EXPECT_TRUE(orvex::exitModule());
    EXPECT_EQ(orvex::moduleHandle(), nullptr);
    EXPECT_FALSE(orvex::exitModule());

    // Linked into this test program, the "library" is the program itself.
    const auto program = std::filesystem::canonical("/proc/self/exe");
    EXPECT_EQ(orvex::modulePath(), program.string());
    // Resources sits two directories above the executable: for /a/b/test the path is /a/Resources.
    EXPECT_EQ(orvex::moduleResourcesPath(), (program.parent_path().parent_path() / "Resources").string());
}
