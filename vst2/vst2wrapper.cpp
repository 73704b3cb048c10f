// SPDX-License-Identifier: GPL-3.0-or-later
// This project's own compact version of the SDK's VST 2 wrapper around a VST 3 component.
#include "vst2/vst2wrapper.h"

#include "base/source/fstring.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Steinberg {
namespace Vst {

namespace {

// Text sizes the VST 2 host's buffers are known to hold, terminator included.
// Parameter texts were once limited to 8 bytes, but hosts pass at least 24.
constexpr size_t kParameterTextBytes = 24;
constexpr size_t kProgramNameBytes = kVstMaxProgNameLen;
constexpr size_t kEffectNameBytes = 32;
constexpr size_t kVendorTextBytes = 64;

// This is the room in the event list; it is given only when the component has an event input bus
// (see collectParameters).
constexpr int32 kEventCapacity = 512;

/** Copies UTF-8 text, cutting it short at a character boundary when it is longer than the room. */
void copyText(char* destination, const char* text, size_t capacity)
{
    // When the text does not fit, the cut starts at capacity - 1 and steps back over UTF-8
    // continuation bytes (10xxxxxx). For example, capacity 4 and "ab" followed by a 3-byte
    // character: length 3 lands on a continuation byte, length 2 lands on the lead byte, so only
    // "ab" is copied.
    size_t length = std::strlen(text);
    if (length >= capacity)
    {
        length = capacity - 1;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(destination, text, length);
    destination[length] = '\0';
}

// The SDK's UTF-16 text is turned into UTF-8 by String before the same character-boundary cut is
// applied.
void copyText(char* destination, const TChar* text, size_t capacity)
{
    String converted(text);
    converted.toMultiByte(kCP_Utf8);
    copyText(destination, converted.text8(), capacity);
}

/** A host's UTF-8 text as UTF-16, converted by iconv: false for text that is not valid UTF-8 or
    does not fit (the SDK's own conversion throws on the first and leaks its buffer when it does). */
bool utf8ToString128(const char* text, String128 converted)
{
    static_assert(std::endian::native == std::endian::little, "UTF-16LE is the host's char16 order");
    // A converter is opened and closed on every call, so no conversion state carries over between
    // texts.
    const iconv_t converter = iconv_open("UTF-16LE", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    char* in = const_cast<char*>(text);
    // The input is read up to 512 bytes, four per character for 128 characters. The output room is
    // 127 UTF-16 units, which leaves one unit for the terminator written below.
    size_t inLeft = strnlen(text, 4 * 128);
    char* out = reinterpret_cast<char*>(converted);
    size_t outLeft = (128 - 1) * sizeof(char16);
    const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    // Text that does not fit, an invalid sequence, or a cut sequence makes iconv return -1. Any
    // input still unread also fails, so a partial conversion is never used.
    if (result == static_cast<size_t>(-1) || inLeft != 0)
        return false;
    *reinterpret_cast<char16*>(out) = 0;
    return true;
}

/** "1.2.3.4" as the single number VST 2 hosts show: 1234. */
int32 versionNumber(const char* version)
{
    // Each of up to four dotted parts adds one decimal digit, clamped to 0-9. "1.12.3" reads as 1,
    // 9, 3 and gives 193; "2.0" gives 20. The loop stops at the first part with no digits.
    int32 result = 0;
    const char* cursor = version;
    for (int part = 0; part < 4; ++part)
    {
        char* end = nullptr;
        const long value = std::strtol(cursor, &end, 10);
        if (end == cursor)
            break;
        result = result * 10 + static_cast<int32>(std::clamp(value, 0L, 9L));
        cursor = *end == '.' ? end + 1 : end;
    }
    return result;
}

/** The buses and the data of one 32-bit process call over the wrapper's channel pointers: an
    input bus only when there are inputs, one output bus. Not copyable: the data points at the
    buses. */
struct BlockData
{
    AudioBusBuffers inputBus{};
    AudioBusBuffers outputBus{};
    ProcessData data;

    BlockData(int32 inputChannels, float** inputs, int32 outputChannels, float** outputs,
              IParameterChanges* outputChanges)
    {
        inputBus.numChannels = inputChannels;
        inputBus.channelBuffers32 = inputs;
        outputBus.numChannels = outputChannels;
        outputBus.channelBuffers32 = outputs;
        // Realtime mode and 32-bit samples match the ProcessSetup handed over in
        // applyProcessSetup, resume and flushQueuedChanges.
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        // A component with no input channels gets no input bus at all (null pointer, count 0).
        // There is always exactly one output bus.
        data.numInputs = inputChannels > 0 ? 1 : 0;
        data.numOutputs = 1;
        data.inputs = inputChannels > 0 ? &inputBus : nullptr;
        data.outputs = &outputBus;
        data.outputParameterChanges = outputChanges;
    }
    BlockData(const BlockData&) = delete;
    BlockData& operator=(const BlockData&) = delete;
};

} // namespace

/** The host application a component sees: the SDK's, named after the VST 2
    host. The SDK's class does not count references, so the wrapper owns it. */
class Vst2HostApplication : public HostApplication
{
public:
    explicit Vst2HostApplication(const char* hostName) : name(hostName) {}

    tresult PLUGIN_API getName(String128 text) SMTG_OVERRIDE
    {
        // The host's name is copied into the component's 128-unit buffer, limited to 127
        // characters. The answer is kResultTrue whatever the name is.
        name.copyTo16(text, 0, 127);
        return kResultTrue;
    }

private:
    String name;
};

// ---------------------------------------------------------------------------
// Creation

Vst2Wrapper::Vst2Wrapper(audioMasterCallback hostCallback, int32 vst2UniqueId)
    : hostCallback(hostCallback), frame([this](int32 width, int32 height) {
          // The frame's resize request goes to the host as audioMasterSizeWindow, and a nonzero
          // answer counts as success. The lambda captures this, which works because the frame is a
          // member and dies with the wrapper.
          return callHost(audioMasterSizeWindow, width, height) != 0;
      })
{
    // This first fill makes the AEffect usable from the start (magic, object, entry points).
    // Counts, names and the editor flag stay empty until create fills it again.
    fillEffect(vst2UniqueId);
}

AEffect* Vst2Wrapper::create(IPluginFactory* factory, const TUID classId, int32 vst2UniqueId,
                             audioMasterCallback hostCallback)
{
    if (!factory || !classId)
        return nullptr;
    try
    {
        // Until ownership passes to the host, the unique_ptr deletes the wrapper on every early
        // return or exception. Its destructor then terminates and releases whatever connect
        // managed to set up.
        std::unique_ptr<Vst2Wrapper> wrapper(new Vst2Wrapper(hostCallback, vst2UniqueId));
        if (!wrapper->connect(factory, classId))
            return nullptr;
        // The order matters. setUpBuses must run before collectParameters, which sizes the event
        // list from hasEventInput. collectPrograms needs the programParameterId that
        // collectParameters finds.
        wrapper->readIdentification(factory, classId);
        wrapper->setUpBuses();
        wrapper->collectParameters();
        wrapper->collectPrograms();
        wrapper->collectMidiMapping();
        // The second fill publishes the counts, names, version, latency and editor flag gathered
        // above.
        wrapper->fillEffect(vst2UniqueId);
        // From here the host owns it: effClose deletes it.
        return &wrapper.release()->effect;
    }
    catch (...)
    {
        return nullptr;
    }
}

bool Vst2Wrapper::connect(IPluginFactory* factory, const TUID classId)
{
    // Hosts write up to 64 bytes here (some more): leave them ample room.
    char hostName[256] = {};
    // A zero answer or an empty name falls back to a generic name. The last byte is forced to a
    // terminator afterwards, in case the host filled the whole buffer.
    if (callHost(audioMasterGetProductString, 0, 0, hostName) == 0 || hostName[0] == '\0')
        copyText(hostName, "VST 2 host", sizeof(hostName));
    hostName[sizeof(hostName) - 1] = '\0';
    hostApplication = std::make_unique<Vst2HostApplication>(hostName);

    void* instance = nullptr;
    if (factory->createInstance(reinterpret_cast<FIDString>(classId), IComponent::iid, &instance) != kResultOk ||
        !instance)
        return false;
    // owned() takes over the reference that createInstance returned, without adding one.
    component = owned(static_cast<IComponent*>(instance));
    // A component whose initialize fails is released without terminate.
    if (component->initialize(hostApplication.get()) != kResultOk)
        return false;
    // This flag gates terminate in the destructor, so a component is terminated only after its
    // initialize succeeded.
    initialized = true;

    // Both the processor and the controller are queried from the component itself. A plug-in whose
    // controller is a separate object gives a null controller here, and creation fails.
    processor = FUnknownPtr<IAudioProcessor>(component);
    controller = FUnknownPtr<IEditController>(component);
    unitInfo = FUnknownPtr<IUnitInfo>(component);
    if (!processor || !controller)
        return false;
    // The wrapper becomes the component handler, so beginEdit, performEdit, endEdit and
    // restartComponent from the controller arrive at this object.
    controller->setComponentHandler(this);
    // A component without audio outputs has nothing for a VST 2 host to play, so creation fails.
    return component->getBusCount(kAudio, kOutput) > 0;
}

void Vst2Wrapper::readIdentification(IPluginFactory* factory, const TUID classId)
{
    PFactoryInfo factoryInfo;
    // The factory's vendor is the default, and the matching class may override it below.
    if (factory->getFactoryInfo(&factoryInfo) == kResultOk)
        copyText(vendorName, factoryInfo.vendor, sizeof(vendorName));

    // Class vendor and version come only through IPluginFactory2. Without it, the factory vendor
    // stays and vendorVersion keeps its value.
    FUnknownPtr<IPluginFactory2> factory2(factory);
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo info;
        // The class is matched by comparing all bytes of its TUID with the requested id.
        if (factory->getClassInfo(i, &info) != kResultOk || std::memcmp(info.cid, classId, sizeof(TUID)) != 0)
            continue;
        // The effect name is cut to the size hosts are known to hold, while the product name uses
        // the whole member buffer.
        copyText(effectName, info.name, kEffectNameBytes);
        copyText(productName, info.name, sizeof(productName));
        PClassInfo2 info2;
        if (factory2 && factory2->getClassInfo2(i, &info2) == kResultOk)
        {
            // A class vendor overrides the factory's; an empty one falls back to it.
            if (info2.vendor[0] != '\0')
                copyText(vendorName, info2.vendor, sizeof(vendorName));
            vendorVersion = versionNumber(info2.version);
        }
        return;
    }
}

void Vst2Wrapper::setUpBuses()
{
    const int32 audioInputBuses = component->getBusCount(kAudio, kInput);
    SpeakerArrangement inputArrangement = SpeakerArr::kStereo;
    SpeakerArrangement outputArrangement = SpeakerArr::kStereo;
    // VST 2 knows one input and one output of plain channels: ask for stereo
    // on the main buses and take whatever the component settles on.
    processor->setBusArrangements(&inputArrangement, audioInputBuses > 0 ? 1 : 0, &outputArrangement, 1);

    // The channel counts come from the arrangements the component reports after the request,
    // whatever it actually accepted; a mono-only output reports 1 channel. A failed query keeps
    // the previous count.
    if (audioInputBuses > 0 && processor->getBusArrangement(kInput, 0, inputArrangement) == kResultOk)
        inputChannels = SpeakerArr::getChannelCount(inputArrangement);
    if (processor->getBusArrangement(kOutput, 0, outputArrangement) == kResultOk)
        outputChannels = SpeakerArr::getChannelCount(outputArrangement);

    // Only the main buses can be fed; auxiliary ones stay off.
    for (int32 i = 0; i < audioInputBuses; ++i)
        component->activateBus(kAudio, kInput, i, i == 0);
    for (int32 i = 0; i < component->getBusCount(kAudio, kOutput); ++i)
        component->activateBus(kAudio, kOutput, i, i == 0);
    // Only the first event input bus is activated, and that bus alone receives MIDI.
    hasEventInput = component->getBusCount(kEvent, kInput) > 0;
    if (hasEventInput)
        component->activateBus(kEvent, kInput, 0, true);

    // The pointer arrays are sized here once, by channel count. The process calls only rewrite
    // their entries and never resize them.
    inputPointers.resize(static_cast<size_t>(inputChannels));
    accumulateInputPointers.resize(static_cast<size_t>(inputChannels));
    outputPointers.resize(static_cast<size_t>(outputChannels));
    scratchPointers.resize(static_cast<size_t>(outputChannels));
}

void Vst2Wrapper::collectParameters()
{
    const int32 count = controller->getParameterCount();
    for (int32 i = 0; i < count; ++i)
    {
        ParameterInfo info{};
        if (controller->getParameterInfo(i, info) != kResultOk)
            continue;
        // The first program-change parameter becomes programParameterId. It and any later ones are
        // left out of the VST 2 parameters entirely.
        if ((info.flags & ParameterInfo::kIsProgramChange) != 0)
        {
            if (programParameterId == kNoParamId)
                programParameterId = info.id;
            continue;
        }
        // Read-only parameters (meters) are outputs: a VST 2 host could only try to set them.
        if ((info.flags & ParameterInfo::kIsReadOnly) != 0)
            continue;
        // parameterIds and parameterFlags grow together, so VST 2 index i always means
        // parameterIds[i] with the flags parameterFlags[i].
        parameterIds.push_back(info.id);
        parameterFlags.push_back(info.flags);
    }

    // There is one slot per exposed parameter plus a last slot for the program parameter. With 5
    // exposed parameters, slots 0-4 equal VST 2 indices 0-4 and slot 5 is the program.
    slotCount = static_cast<int32>(parameterIds.size()) + 1;
    slotValues = std::make_unique<std::atomic<double>[]>(static_cast<size_t>(slotCount));
    processorPending = std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(slotCount));
    controllerPending = std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(slotCount));
    for (int32 slot = 0; slot < slotCount; ++slot)
    {
        const ParamID id = slotParameter(slot);
        // Without a program parameter, the last slot holds 0.0 and is skipped wherever
        // slotParameter yields kNoParamId.
        slotValues[static_cast<size_t>(slot)] = id == kNoParamId ? 0.0 : controller->getParamNormalized(id);
        processorPending[static_cast<size_t>(slot)] = false;
        controllerPending[static_cast<size_t>(slot)] = false;
    }
    // There is one queue per controller parameter plus one, so each slot and each MIDI-mapped
    // parameter can get a queue within one block.
    inputChanges.setCapacity(count + 1);
    outputChanges.setCapacity(count + 1);
    events.setCapacity(hasEventInput ? kEventCapacity : 0);
}

void Vst2Wrapper::collectPrograms()
{
    // Programs are exposed only when there is a unit-info interface, a program-change parameter
    // and at least one program list. Only list 0 is used.
    if (!unitInfo || programParameterId == kNoParamId || unitInfo->getProgramListCount() < 1)
        return;
    ProgramListInfo info{};
    if (unitInfo->getProgramListInfo(0, info) != kResultOk || info.programCount < 1)
        return;
    programListId = info.id;
    programCount = info.programCount;
}

void Vst2Wrapper::collectMidiMapping()
{
    // Each entry starts as kNoParamId and is indexed as channel * kMidiControllers + controller
    // number, so unmapped controllers can be recognised later.
    midiControllerParameters.assign(static_cast<size_t>(kMidiChannels * kMidiControllers), kNoParamId);
    FUnknownPtr<IMidiMapping> mapping(controller);
    if (!mapping)
        return;
    // Asked once here, so the audio thread only reads a table.
    for (int16 channel = 0; channel < kMidiChannels; ++channel)
    {
        for (CtrlNumber number = 0; number < kMidiControllers; ++number)
        {
            ParamID id = kNoParamId;
            // Only bus 0 is asked, and only a kResultTrue answer is stored.
            if (mapping->getMidiControllerAssignment(0, channel, number, id) == kResultTrue)
                midiControllerParameters[static_cast<size_t>(channel * kMidiControllers + number)] = id;
        }
    }
}

void Vst2Wrapper::fillEffect(int32 vst2UniqueId)
{
    effect.magic = kEffectMagic;
    effect.object = this;
    effect.dispatcher = &Vst2Wrapper::dispatcherEntry;
    // The host's old accumulating process call is served by processAccumulating, which builds on
    // processReplacing.
    effect.process = &Vst2Wrapper::processAccumulatingEntry;
    effect.setParameter = &Vst2Wrapper::setParameterEntry;
    effect.getParameter = &Vst2Wrapper::getParameterEntry;
    effect.processReplacing = &Vst2Wrapper::processReplacingEntry;
    effect.processDoubleReplacing = &Vst2Wrapper::processDoubleReplacingEntry;
    effect.numPrograms = programCount;
    effect.numParams = static_cast<int32>(parameterIds.size());
    effect.numInputs = inputChannels;
    effect.numOutputs = outputChannels;
    effect.uniqueID = vst2UniqueId;
    effect.version = vendorVersion;
    // In the constructor's first fill there is no processor yet, so the latency is 0 until create
    // fills the effect again.
    effect.initialDelay = processor ? static_cast<t_fstInt32>(processor->getLatencySamples()) : 0;
    // The host saves and restores through effGetChunk and effSetChunk, which carry the component
    // state.
    effect.flags = effFlagsCanReplacing | effFlagsProgramChunks;
    // A view is created once to learn whether an editor exists, and effFlagsHasEditor follows the
    // result.
    if (controller && !view)
        view = owned(controller->createView(ViewType::kEditor));
    if (view)
        effect.flags |= effFlagsHasEditor;
}

Vst2Wrapper::~Vst2Wrapper()
{
    // Teardown runs in reverse of set-up: close the editor and drop the view, stop processing,
    // detach the handler, terminate, and release the component last.
    closeEditor();
    view = nullptr;
    if (active)
        suspend();
    if (controller)
        controller->setComponentHandler(nullptr);
    if (initialized)
        component->terminate();
    unitInfo = nullptr;
    controller = nullptr;
    processor = nullptr;
    component = nullptr;
}

// ---------------------------------------------------------------------------
// The host's entry points

// The host's entry points let no exception through: the host is C, and an
// exception crossing it ends the process. What throws (text conversion of
// invalid UTF-8, an allocation that fails) answers 0 or does nothing.

VstIntPtr Vst2Wrapper::dispatcherEntry(AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt)
try
{
    // A host may call with an AEffect whose object is already cleared; it gets 0.
    if (!effect || !effect->object)
        return 0;
    auto* wrapper = static_cast<Vst2Wrapper*>(effect->object);
    if (opcode == effClose)
    {
        // After the delete nothing touches the wrapper again; the host must not use this AEffect
        // afterwards.
        delete wrapper;
        return 1;
    }
    return wrapper->dispatch(opcode, index, value, ptr, opt);
}
catch (...)
{
    return 0;
}

void Vst2Wrapper::setParameterEntry(AEffect* effect, int index, float value)
{
    if (effect && effect->object)
        static_cast<Vst2Wrapper*>(effect->object)->setParameter(index, value);
}

float Vst2Wrapper::getParameterEntry(AEffect* effect, int index)
{
    if (!effect || !effect->object)
        return 0.0f;
    return static_cast<Vst2Wrapper*>(effect->object)->getParameter(index);
}

void Vst2Wrapper::processReplacingEntry(AEffect* effect, float** inputs, float** outputs, int sampleFrames)
try
{
    if (effect && effect->object)
        static_cast<Vst2Wrapper*>(effect->object)->processReplacing(inputs, outputs, sampleFrames);
}
catch (...)
{
}

void Vst2Wrapper::processAccumulatingEntry(AEffect* effect, float** inputs, float** outputs, int sampleFrames)
try
{
    if (effect && effect->object)
        static_cast<Vst2Wrapper*>(effect->object)->processAccumulating(inputs, outputs, sampleFrames);
}
catch (...)
{
}

void Vst2Wrapper::processDoubleReplacingEntry(AEffect* effect, double** /*inputs*/, double** outputs,
                                              int sampleFrames)
{
    // 64-bit processing is not offered (no effFlagsCanDoubleReplacing); a host
    // that calls it anyway gets silence rather than garbage.
    if (!effect || !effect->object || !outputs || sampleFrames <= 0)
        return;
    for (int32 channel = 0; channel < effect->numOutputs; ++channel)
    {
        if (outputs[channel])
            std::fill_n(outputs[channel], sampleFrames, 0.0);
    }
}

VstIntPtr Vst2Wrapper::callHost(int32 opcode, int32 index, VstIntPtr value, void* ptr, float opt)
{
    // The host always sees the AEffect it was given. With no callback, every query answers 0.
    return hostCallback ? hostCallback(&effect, opcode, index, value, ptr, opt) : 0;
}

VstIntPtr Vst2Wrapper::dispatch(int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    // Every opcode but the events comes on the user-interface thread: the
    // place to hand the host's parameter edits to the controller.
    if (opcode != effProcessEvents)
        applyHostEditsToController();
    switch (opcode)
    {
    case effOpen:
        return 0;
    case effSetProgram:
        // The program number arrives in value, not in index. Any number outside 0 to
        // programCount-1 answers 0.
        return value >= 0 && value < programCount && setProgram(static_cast<int32>(value)) ? 1 : 0;
    case effGetProgram:
        // The current program is read back from the controller's program parameter, not from a
        // stored number.
        return currentProgram();
    case effGetProgramName:
        return ptr && copyProgramName(currentProgram(), static_cast<char*>(ptr)) ? 1 : 0;
    case effGetProgramNameIndexed:
        return ptr && copyProgramName(index, static_cast<char*>(ptr)) ? 1 : 0;
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
        return ptr && copyParameterText(index, opcode, static_cast<char*>(ptr)) ? 1 : 0;
    case effCanBeAutomated:
        // The answer is read from the flags captured in collectParameters.
        return index >= 0 && index < effect.numParams &&
                       (parameterFlags[static_cast<size_t>(index)] & ParameterInfo::kCanAutomate) != 0
                   ? 1
                   : 0;
    case effString2Parameter:
        if (index < 0 || index >= effect.numParams)
            return 0;
        // With a null ptr, a valid index answers 1 and nothing is changed.
        return !ptr || setParameterFromText(index, static_cast<const char*>(ptr)) ? 1 : 0;
    case effSetSampleRate:
        // The !(opt > 0) test also rejects NaN, and isfinite rejects infinity. The block size is
        // kept.
        if (!(opt > 0.0f) || !std::isfinite(opt))
            return 0;
        return applyProcessSetup(opt, maxBlockSize) ? 1 : 0;
    // The new block size is applied together with the current sample rate; 1 << 24 is 16,777,216
    // samples.
    case effSetBlockSize:
        // Buffers of this size are allocated on resume: refuse absurd sizes.
        if (value <= 0 || value > (1 << 24))
            return 0;
        return applyProcessSetup(sampleRate, static_cast<int32>(value)) ? 1 : 0;
    case effMainsChanged:
        // A nonzero value activates processing, and zero stops it. The host always gets 0.
        if (value != 0)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        return getEditorRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
        return openEditor(ptr) ? 1 : 0;
    case effEditClose:
        closeEditor();
        return 1;
    case effEditIdle:
        // Idle calls only drive the frame's descriptors and timers while a view is attached.
        if (editorOpen)
            frame.idle();
        return 1;
    case effIdentify:
        return CCONST('N', 'v', 'E', 'f');
    case effGetChunk:
        // A bank chunk and a program chunk (index 0 or 1) are the same
        // component state: the component has one set of settings.
        return getChunk(static_cast<void**>(ptr));
    case effSetChunk:
        return setChunk(ptr, value) ? 1 : 0;
    case effProcessEvents:
        if (!ptr)
            return 0;
        receiveEvents(static_cast<const VstEvents*>(ptr));
        return 1;
    case effGetPlugCategory:
        return kPlugCategEffect;
    case effGetEffectName:
        if (!ptr)
            return 0;
        copyText(static_cast<char*>(ptr), effectName, kEffectNameBytes);
        return 1;
    case effGetVendorString:
        if (!ptr)
            return 0;
        copyText(static_cast<char*>(ptr), vendorName, kVendorTextBytes);
        return 1;
    case effGetProductString:
        if (!ptr)
            return 0;
        copyText(static_cast<char*>(ptr), productName, kVendorTextBytes);
        return 1;
    case effGetVendorVersion:
        return vendorVersion;
    case effCanDo: {
        if (!ptr)
            return 0;
        const char* feature = static_cast<const char*>(ptr);
        // MIDI is claimed only when the component has an event input. Insert and send use are
        // always claimed.
        if (std::strcmp(feature, "receiveVstEvents") == 0 || std::strcmp(feature, "receiveVstMidiEvent") == 0)
            return hasEventInput ? 1 : 0;
        if (std::strcmp(feature, "plugAsChannelInsert") == 0 || std::strcmp(feature, "plugAsSend") == 0)
            return 1;
        return 0;
    }
    case effGetVstVersion:
        return kVstVersion;
    case effSetProcessPrecision:
        return value == kVstProcessPrecision32 ? 1 : 0;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Parameters

int32 Vst2Wrapper::indexOfParameter(ParamID id) const
{
    // The search is linear over exposed parameters. The program parameter and read-only ones give
    // -1.
    const auto found = std::find(parameterIds.begin(), parameterIds.end(), id);
    return found == parameterIds.end() ? -1 : static_cast<int32>(found - parameterIds.begin());
}

int32 Vst2Wrapper::slotOfParameter(ParamID id) const
{
    // The program parameter maps to the last slot. Any other id maps to its VST 2 index, or -1.
    if (programParameterId != kNoParamId && id == programParameterId)
        return slotCount - 1;
    return indexOfParameter(id);
}

ParamID Vst2Wrapper::slotParameter(int32 slot) const
{
    // Precondition: slot lies in 0 to slotCount - 1.
    return slot == slotCount - 1 ? programParameterId : parameterIds[static_cast<size_t>(slot)];
}

void Vst2Wrapper::queueForProcessor(int32 slot, ParamValue value)
{
    // The value is stored relaxed, then the flag with release. The reader that takes the flag with
    // acquire therefore also sees this value.
    slotValues[static_cast<size_t>(slot)].store(value, std::memory_order_relaxed);
    processorPending[static_cast<size_t>(slot)].store(true, std::memory_order_release);
}

void Vst2Wrapper::applyHostEditsToController()
{
    for (int32 slot = 0; slot < slotCount; ++slot)
    {
        // exchange clears the flag in the same step it reads it. An edit that lands afterwards
        // sets the flag again and is applied on the next call, not lost.
        if (controllerPending[static_cast<size_t>(slot)].exchange(false, std::memory_order_acq_rel))
            controller->setParamNormalized(slotParameter(slot),
                                           slotValues[static_cast<size_t>(slot)].load(std::memory_order_relaxed));
    }
}

void Vst2Wrapper::followController()
{
    // A host edit not yet handed to the controller is newer than anything
    // the controller holds: it stays.
    for (int32 slot = 0; slot < slotCount; ++slot)
    {
        const ParamID id = slotParameter(slot);
        // Slots with a host edit still pending keep their value; the other slots copy the
        // controller's value.
        if (id != kNoParamId && !controllerPending[static_cast<size_t>(slot)].load(std::memory_order_acquire))
            slotValues[static_cast<size_t>(slot)].store(controller->getParamNormalized(id), std::memory_order_relaxed);
    }
}

void Vst2Wrapper::setParameter(int32 index, float value)
{
    // Out-of-range indices and NaN or infinity are ignored. Only indices below numParams reach
    // here, so the host never sets the program slot this way.
    if (index < 0 || index >= effect.numParams || !std::isfinite(value))
        return;
    // Hosts call this from their audio thread as well: only atomics are
    // touched here. The processor gets the value with the next process call,
    // the controller on the user-interface thread (the next dispatcher call),
    // as a VST 3 host delivers an automated value to both sides.
    slotValues[static_cast<size_t>(index)].store(std::clamp(static_cast<ParamValue>(value), 0.0, 1.0),
                                                 std::memory_order_relaxed);
    // Both flags are set, so the processor and the controller each pick up the clamped value once;
    // a host value of 1.5 arrives as 1.0.
    controllerPending[static_cast<size_t>(index)].store(true, std::memory_order_release);
    processorPending[static_cast<size_t>(index)].store(true, std::memory_order_release);
}

float Vst2Wrapper::getParameter(int32 index) const
{
    if (index < 0 || index >= effect.numParams)
        return 0.0f;
    // The host reads back the slot, which is its own last value or what followController last
    // copied.
    return static_cast<float>(slotValues[static_cast<size_t>(index)].load(std::memory_order_relaxed));
}

bool Vst2Wrapper::copyParameterText(int32 index, int opcode, char* text) const
{
    // The terminator is written first, so a failed lookup leaves an empty string in the host's
    // buffer.
    text[0] = '\0';
    if (index < 0 || index >= effect.numParams)
        return false;
    const ParamID id = parameterIds[static_cast<size_t>(index)];
    if (opcode == effGetParamDisplay)
    {
        String128 display{};
        // dispatch hands pending host edits to the controller before this runs, so the text shows
        // the latest value.
        if (controller->getParamStringByValue(id, controller->getParamNormalized(id), display) != kResultOk)
            return false;
        copyText(text, display, kParameterTextBytes);
        return true;
    }
    // The controller's order may differ from ours: find the info by id.
    const int32 count = controller->getParameterCount();
    for (int32 i = 0; i < count; ++i)
    {
        ParameterInfo info{};
        if (controller->getParameterInfo(i, info) != kResultOk || info.id != id)
            continue;
        // The name comes from the title and the label from the units, both cut to the parameter
        // text size.
        copyText(text, opcode == effGetParamName ? info.title : info.units, kParameterTextBytes);
        return true;
    }
    return false;
}

bool Vst2Wrapper::setParameterFromText(int32 index, const char* text)
{
    String128 converted{};
    if (!utf8ToString128(text, converted))
        return false;
    ParamValue normalized = 0.0;
    const ParamID id = parameterIds[static_cast<size_t>(index)];
    if (controller->getParamValueByString(id, converted, normalized) != kResultOk)
        return false;
    // The value goes through setParameter, so it reaches processor and controller just like a host
    // edit.
    setParameter(index, static_cast<float>(normalized));
    return true;
}

// ---------------------------------------------------------------------------
// Programs

bool Vst2Wrapper::setProgram(int32 program)
{
    if (program < 0 || program >= programCount)
        return false;
    // The program number is a plain value, and the controller converts it to the normalized value
    // of the program parameter.
    const ParamValue normalized = controller->plainParamToNormalized(programParameterId, program);
    if (controller->setParamNormalized(programParameterId, normalized) != kResultOk)
        return false;
    // Only the processor needs the value queued here; the controller already holds it.
    queueForProcessor(slotCount - 1, normalized);
    // A program change may move other parameters in the controller. Their new values are copied
    // into the slots the host reads.
    followController();
    return true;
}

int32 Vst2Wrapper::currentProgram() const
{
    if (programCount < 1)
        return 0;
    const ParamValue plain =
        controller->normalizedParamToPlain(programParameterId, controller->getParamNormalized(programParameterId));
    // The value is rounded and clamped into the list. Plain 2.6 with 3 programs rounds to 3 and is
    // clamped to 2.
    return std::clamp(static_cast<int32>(std::lround(plain)), 0, programCount - 1);
}

bool Vst2Wrapper::copyProgramName(int32 program, char* text) const
{
    text[0] = '\0';
    if (program < 0 || program >= programCount)
        return false;
    String128 name{};
    if (unitInfo->getProgramName(programListId, program, name) != kResultOk)
        return false;
    copyText(text, name, kProgramNameBytes);
    return true;
}

// ---------------------------------------------------------------------------
// Chunks: the component state

void Vst2Wrapper::flushQueuedChanges()
{
    // While suspended no process call carries the host's edits to the
    // processor, so a state read now would miss them: hand them over in an
    // empty block, as a VST 3 host flushes parameters.
    if (active)
        return;
    // The scan stops as soon as one slot has a change waiting for the processor.
    bool anyQueued = false;
    for (int32 slot = 0; slot < slotCount; ++slot)
        anyQueued = anyQueued || processorPending[static_cast<size_t>(slot)].load(std::memory_order_acquire);
    // If nothing is queued, or the processor refuses the set-up, no block is run.
    ProcessSetup setup{kRealtime, kSample32, maxBlockSize, sampleRate};
    if (!anyQueued || processor->setupProcessing(setup) != kResultOk)
        return;
    // The silence buffer gets at least one sample so data() points somewhere. Every channel shares
    // that buffer, and with 0 samples nothing is read or written.
    silence.resize(std::max<size_t>(silence.size(), 1));
    std::fill(inputPointers.begin(), inputPointers.end(), silence.data());
    std::fill(outputPointers.begin(), outputPointers.end(), silence.data());
    BlockData block(inputChannels, inputPointers.data(), outputChannels, outputPointers.data(),
                    &outputChanges);
    ProcessData& data = block.data;
    data.numSamples = 0;
    data.inputParameterChanges = &inputChanges;

    // The component is active only around this one call, then goes back to the inactive state the
    // wrapper was in.
    component->setActive(true);
    processor->setProcessing(true);
    collectPendingChanges();
    outputChanges.clear();
    processor->process(data);
    inputChanges.clear();
    processor->setProcessing(false);
    component->setActive(false);
}

VstIntPtr Vst2Wrapper::getChunk(void** data)
{
    if (!data)
        return 0;
    *data = nullptr;
    // The flush runs first so that the state read next includes host edits made while suspended.
    flushQueuedChanges();
    MemoryStream stream;
    if (component->getState(&stream) != kResultOk)
        return 0;
    // The bytes stay in the chunk member after return. The host's pointer stays valid until the
    // next getChunk or until the wrapper is deleted.
    chunk.assign(stream.getData(), stream.getData() + stream.getSize());
    if (chunk.empty())
        return 0;
    *data = chunk.data();
    return static_cast<VstIntPtr>(chunk.size());
}

bool Vst2Wrapper::applyState(IBStream& state)
{
    state.seek(0, IBStream::kIBSeekSet, nullptr);
    if (component->setState(&state) != kResultOk)
        return false;
    state.seek(0, IBStream::kIBSeekSet, nullptr);
    return controller->setComponentState(&state) == kResultOk;
}

bool Vst2Wrapper::setChunk(const void* data, VstIntPtr size)
{
    if (!data || size <= 0 || size > 0x7FFFFFFF)
        return false;
    // A component may apply part of a state before it finds the rest short or
    // corrupt: keep the present state to put back when the chunk is refused.
    MemoryStream previous;
    // A snapshot is taken before anything is applied. When it cannot be taken, a refused chunk
    // leaves whatever the component applied.
    const bool havePrevious = component->getState(&previous) == kResultOk;
    MemoryStream incoming(const_cast<void*>(data), static_cast<TSize>(size));
    const bool applied = applyState(incoming);
    if (!applied && havePrevious)
        applyState(previous);
    // The slots follow whichever state the controller ended up with. These values are not queued
    // for the processor.
    followController();
    return applied;
}

// ---------------------------------------------------------------------------
// Set-up and activation

bool Vst2Wrapper::applyProcessSetup(double newSampleRate, int32 newMaxBlockSize)
{
    // The processor takes a new set-up only while inactive. A set-up it
    // refuses changes nothing: the previous one stays, and so does the
    // processing state.
    const bool wasActive = active;
    // suspend does nothing when already inactive, so an inactive wrapper just hands over the
    // set-up.
    suspend();
    ProcessSetup setup{kRealtime, kSample32, newMaxBlockSize, newSampleRate};
    const bool accepted = processor->setupProcessing(setup) == kResultOk;
    if (accepted)
    {
        // Only accepted values are kept. If 96000 is refused at 48000, sampleRate stays 48000, and
        // because setupHanded is false, resume sends the 48000 set-up again.
        sampleRate = newSampleRate;
        maxBlockSize = newMaxBlockSize;
    }
    // A refusing processor may have dropped its set-up: resume hands it the
    // previous one again.
    setupHanded = accepted;
    if (wasActive)
        resume();
    return accepted;
}

void Vst2Wrapper::resume()
{
    if (active)
        return;
    ProcessSetup setup{kRealtime, kSample32, maxBlockSize, sampleRate};
    // The set-up is sent only when it has not been handed over yet. If the processor refuses it,
    // the wrapper stays inactive and process calls output silence.
    if (!setupHanded && processor->setupProcessing(setup) != kResultOk)
        return;
    setupHanded = true;
    // Everything processReplacing needs is sized here, never while processing.
    silence.assign(static_cast<size_t>(maxBlockSize), 0.0f);
    // Scratch is one contiguous buffer with channel c at offset c * maxBlockSize. With 2 channels
    // and 512 samples, the pointers start at 0 and 512.
    scratch.assign(static_cast<size_t>(maxBlockSize) * static_cast<size_t>(outputChannels), 0.0f);
    for (int32 channel = 0; channel < outputChannels; ++channel)
        scratchPointers[static_cast<size_t>(channel)] = scratch.data() + static_cast<size_t>(channel) * maxBlockSize;
    // Changes and events gathered before the suspension are dropped, so the first block starts
    // empty.
    inputChanges.clear();
    events.clear();
    component->setActive(true);
    processor->setProcessing(true);
    // The latency is read again after activation, and the host reads it from initialDelay.
    effect.initialDelay = static_cast<t_fstInt32>(processor->getLatencySamples());
    active = true;
    // The flag is set last, with release. An audio thread that sees true with acquire also sees
    // everything set above.
    processing.store(true, std::memory_order_release);
}

void Vst2Wrapper::suspend()
{
    if (!active)
        return;
    // The flag is cleared before the processor stops, and process calls that see false output
    // silence.
    processing.store(false, std::memory_order_release);
    processor->setProcessing(false);
    component->setActive(false);
    active = false;
}

// ---------------------------------------------------------------------------
// Editor

bool Vst2Wrapper::getEditorRect(ERect** rect)
{
    if (!rect)
        return false;
    *rect = nullptr;
    // closeEditor drops the view, so the next size query creates a new one.
    if (!view)
        view = owned(controller->createView(ViewType::kEditor));
    ViewRect size;
    if (!view || view->getSize(&size) != kResultOk)
        return false;
    editorRect.top = 0;
    editorRect.left = 0;
    // The view's size is narrowed to short, the type the VST 2 rectangle holds.
    editorRect.bottom = static_cast<short>(size.getHeight());
    editorRect.right = static_cast<short>(size.getWidth());
    *rect = &editorRect;
    return true;
}

bool Vst2Wrapper::openEditor(void* window)
{
    if (!window || editorOpen)
        return false;
    if (!view)
        view = owned(controller->createView(ViewType::kEditor));
    if (!view || view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue)
        return false;
    // The frame is set before attached, so the view can register descriptors and timers while it
    // attaches.
    view->setFrame(&frame);
    if (view->attached(window, kPlatformTypeX11EmbedWindowID) != kResultOk)
    {
        // On failure the frame is detached again and editorOpen stays false, so the host may try
        // again.
        view->setFrame(nullptr);
        return false;
    }
    editorOpen = true;
    return true;
}

void Vst2Wrapper::closeEditor()
{
    if (!editorOpen)
        return;
    // The view is told it is removed before it loses its frame. frame.clear then drops every
    // descriptor and timer it registered.
    view->removed();
    view->setFrame(nullptr);
    frame.clear();
    // The next open builds a fresh view, as a VST 3 host does.
    view = nullptr;
    editorOpen = false;
}

// ---------------------------------------------------------------------------
// Edits from the controller side

tresult PLUGIN_API Vst2Wrapper::beginEdit(ParamID id)
{
    // Only exposed parameters are announced to the host. The program parameter gives -1 and is
    // left out, but still returns kResultOk.
    const int32 index = indexOfParameter(id);
    if (index >= 0)
        callHost(audioMasterBeginEdit, index);
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::performEdit(ParamID id, ParamValue valueNormalized)
{
    const int32 slot = slotOfParameter(id);
    if (slot < 0)
        return kInvalidArgument;
    // An edit from the controller goes only to the processor, since the controller already has it.
    queueForProcessor(slot, valueNormalized);
    // The program slot equals numParams and is not reported to the host as automation.
    if (slot < effect.numParams)
        callHost(audioMasterAutomate, slot, 0, nullptr, static_cast<float>(valueNormalized));
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::endEdit(ParamID id)
{
    const int32 index = indexOfParameter(id);
    if (index >= 0)
        callHost(audioMasterEndEdit, index);
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::restartComponent(int32 flags)
{
    // The new latency is written into initialDelay, where the host reads it.
    if ((flags & kLatencyChanged) != 0)
        effect.initialDelay = static_cast<t_fstInt32>(processor->getLatencySamples());
    // VST 2 hosts read parameter values when they need them: the values they
    // read, and those queued for the processor, follow the controller.
    if ((flags & kParamValuesChanged) != 0)
        followController();
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(iid, IComponentHandler::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        *obj = static_cast<IComponentHandler*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// ---------------------------------------------------------------------------
// MIDI

void Vst2Wrapper::addMidiControllerChange(int32 channel, int32 controllerNumber, int32 sampleOffset,
                                          ParamValue value)
{
    // The controller number and channel are looked up in the table built by collectMidiMapping,
    // and unmapped pairs are dropped.
    const ParamID id = midiControllerParameters[static_cast<size_t>(channel * kMidiControllers + controllerNumber)];
    if (id == kNoParamId)
        return;
    int32 queueIndex = 0;
    int32 pointIndex = 0;
    // When the change set is full, addParameterData gives null and the point is dropped.
    if (IParamValueQueue* queue = inputChanges.addParameterData(id, queueIndex))
        queue->addPoint(sampleOffset, value, pointIndex);
}

void Vst2Wrapper::receiveEvents(const VstEvents* incoming)
{
    // Events sent to a suspended plug-in would only pile up until resume.
    if (!incoming || !processing.load(std::memory_order_acquire))
        return;
    for (int32 i = 0; i < incoming->numEvents; ++i)
    {
        const VstEvent* raw = incoming->events[i];
        if (!raw)
            continue;
        // The type is read as the plain integer the host wrote: a value the
        // enumeration does not name is skipped, never held in its type.
        int32 type = 0;
        std::memcpy(&type, reinterpret_cast<const char*>(raw) + offsetof(VstEvent, type), sizeof type);
        if (type != static_cast<int32>(kVstMidiType))
            continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(raw);
        // The high nibble is the message and the low nibble the channel, so 0x93 is a note-on on
        // channel 3.
        const int32 status = midi->midiData[0] & 0xF0;
        const int16 channel = midi->midiData[0] & 0x0F;
        const int16 data1 = midi->midiData[1] & 0x7F;
        const int16 data2 = midi->midiData[2] & 0x7F;
        // A negative frame offset from the host is clamped to the start of the block.
        const int32 offset = std::max(0, midi->deltaFrames);

        Event event{};
        event.busIndex = 0;
        event.sampleOffset = offset;
        event.flags = Event::kIsLive;
        switch (status)
        {
        case 0x90:
            if (data2 > 0)
            {
                event.type = Event::kNoteOnEvent;
                // Velocity is scaled to 0-1, so 127 gives 1.0 and 64 about 0.504. The note id -1
                // means none.
                event.noteOn = {channel, data1, 0.0f, data2 / 127.0f, 0, -1};
                events.addEvent(event);
                break;
            }
            [[fallthrough]]; // a note-on with velocity 0 is a note-off
        case 0x80:
            event.type = Event::kNoteOffEvent;
            event.noteOff = {channel, data1, data2 / 127.0f, -1, 0.0f};
            events.addEvent(event);
            break;
        case 0xA0:
            event.type = Event::kPolyPressureEvent;
            event.polyPressure = {channel, data1, data2 / 127.0f, -1};
            events.addEvent(event);
            break;
        case 0xB0:
            addMidiControllerChange(channel, data1, offset, data2 / 127.0);
            break;
        case 0xD0:
            addMidiControllerChange(channel, ControllerNumbers::kAfterTouch, offset, data1 / 127.0);
            break;
        case 0xE0:
            // Pitch bend is 14 bits, with data1 as the low 7 and data2 as the high 7. The centre
            // 8192 gives about 0.50003, and 16383 gives 1.0.
            addMidiControllerChange(channel, ControllerNumbers::kPitchBend, offset, ((data2 << 7) | data1) / 16383.0);
            break;
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Audio

void Vst2Wrapper::collectPendingChanges()
{
    for (int32 slot = 0; slot < slotCount; ++slot)
    {
        // Each pending slot becomes one point at offset 0 carrying only its latest value, so
        // several host edits between blocks collapse into one.
        if (!processorPending[static_cast<size_t>(slot)].exchange(false, std::memory_order_acq_rel))
            continue;
        const ParamID id = slotParameter(slot);
        if (id == kNoParamId)
            continue;
        int32 queueIndex = 0;
        int32 pointIndex = 0;
        if (IParamValueQueue* queue = inputChanges.addParameterData(id, queueIndex))
            queue->addPoint(0, slotValues[static_cast<size_t>(slot)].load(std::memory_order_relaxed), pointIndex);
    }
}

bool Vst2Wrapper::readTransport()
{
    // The flags name the fields wanted. The host answers with a pointer to its time info as an
    // integer, or 0 when it has none.
    const VstIntPtr answer = callHost(audioMasterGetTime, 0,
                                      kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid |
                                          kVstTimeSigValid);
    const auto* time = reinterpret_cast<const VstTimeInfo*>(answer);
    if (!time)
        return false;
    processContext = ProcessContext{};
    // A host that reports no positive sample rate gets the wrapper's own.
    processContext.sampleRate = time->sampleRate > 0.0 ? time->sampleRate : sampleRate;
    // The position converts to an integer only when it is one: NaN,
    // infinities and values beyond 2^62 samples read as the start.
    const double position = time->samplePos;
    processContext.projectTimeSamples =
        std::isfinite(position) && std::fabs(position) < 0x1p62 ? static_cast<TSamples>(position) : 0;
    if (time->flags & kVstTransportPlaying)
        processContext.state |= ProcessContext::kPlaying;
    if (time->flags & kVstTransportCycleActive)
        processContext.state |= ProcessContext::kCycleActive;
    if (time->flags & kVstTransportRecording)
        processContext.state |= ProcessContext::kRecording;
    if (time->flags & kVstPpqPosValid)
    {
        processContext.projectTimeMusic = time->ppqPos;
        processContext.state |= ProcessContext::kProjectTimeMusicValid;
    }
    if (time->flags & kVstTempoValid)
    {
        processContext.tempo = time->tempo;
        processContext.state |= ProcessContext::kTempoValid;
    }
    if (time->flags & kVstBarsValid)
    {
        processContext.barPositionMusic = time->barStartPos;
        processContext.state |= ProcessContext::kBarPositionValid;
    }
    if (time->flags & kVstCyclePosValid)
    {
        processContext.cycleStartMusic = time->cycleStartPos;
        processContext.cycleEndMusic = time->cycleEndPos;
        processContext.state |= ProcessContext::kCycleValid;
    }
    if (time->flags & kVstTimeSigValid)
    {
        processContext.timeSigNumerator = time->timeSigNumerator;
        processContext.timeSigDenominator = time->timeSigDenominator;
        processContext.state |= ProcessContext::kTimeSigValid;
    }
    return true;
}

void Vst2Wrapper::processReplacing(float** inputs, float** outputs, int32 sampleFrames)
{
    if (!outputs || sampleFrames <= 0)
        return;
    // If any output channel is null, the block is skipped and the changes and events gathered for
    // it are dropped. Slot flags not yet collected stay pending.
    bool outputsValid = true;
    for (int32 channel = 0; channel < outputChannels; ++channel)
        outputsValid = outputsValid && outputs[channel] != nullptr;
    if (!outputsValid)
    {
        inputChanges.clear();
        events.clear();
        return;
    }
    // While not processing, the outputs are zeroed and the pending slot flags are kept for later.
    if (!processing.load(std::memory_order_acquire))
    {
        for (int32 channel = 0; channel < outputChannels; ++channel)
            std::fill_n(outputs[channel], sampleFrames, 0.0f);
        return;
    }

    collectPendingChanges();
    // The transport is read once per host block and advanced by each piece's length below.
    const bool haveTransport = readTransport();

    BlockData block(inputChannels, inputPointers.data(), outputChannels, outputPointers.data(),
                    &outputChanges);
    ProcessData& data = block.data;
    data.inputEvents = hasEventInput ? &events : nullptr;
    data.processContext = haveTransport ? &processContext : nullptr;

    // A host block longer than announced is processed in pieces of the
    // announced size; parameter changes go with the first piece.
    for (int32 done = 0; done < sampleFrames;)
    {
        // With maxBlockSize 512 and 1300 frames, the pieces are 512, 512 and 276, and the project
        // time advances by each piece's length.
        const int32 count = std::min(maxBlockSize, sampleFrames - done);
        for (int32 channel = 0; channel < inputChannels; ++channel)
        {
            float* input = inputs ? inputs[channel] : nullptr;
            // A missing input array or channel is replaced by the silence buffer, which holds
            // maxBlockSize zeros.
            inputPointers[static_cast<size_t>(channel)] = input ? input + done : silence.data();
        }
        for (int32 channel = 0; channel < outputChannels; ++channel)
            outputPointers[static_cast<size_t>(channel)] = outputs[channel] + done;
        data.numSamples = count;
        data.inputParameterChanges = done == 0 ? &inputChanges : &noChanges;
        events.selectWindow(done, count);
        // Output changes are cleared before every call, so each process call starts with an empty
        // set.
        outputChanges.clear();
        processor->process(data);
        if (haveTransport)
            processContext.projectTimeSamples += count;
        done += count;
    }
    // The changes and events are cleared after the block, so the next host block starts empty.
    inputChanges.clear();
    events.clear();
}

void Vst2Wrapper::processAccumulating(float** inputs, float** outputs, int32 sampleFrames)
{
    // The old accumulating call: process into the scratch buffers piece by
    // piece and add the result to what the host's outputs already hold.
    if (!outputs || sampleFrames <= 0 || !processing.load(std::memory_order_acquire))
        return;
    for (int32 done = 0; done < sampleFrames;)
    {
        const int32 count = std::min(maxBlockSize, sampleFrames - done);
        for (int32 channel = 0; channel < inputChannels; ++channel)
        {
            float* input = inputs ? inputs[channel] : nullptr;
            // A missing input is passed as null, and processReplacing then substitutes silence.
            accumulateInputPointers[static_cast<size_t>(channel)] = input ? input + done : nullptr;
        }
        // count never exceeds maxBlockSize, the length of each scratch channel, so this runs as
        // one piece. Each piece also collects pending changes and reads the transport again.
        processReplacing(accumulateInputPointers.data(), scratchPointers.data(), count);
        for (int32 channel = 0; channel < outputChannels; ++channel)
        {
            // A null host output is skipped here, although its scratch channel was still
            // processed.
            if (!outputs[channel])
                continue;
            // The result is added to what the host's buffer already holds: 0.25 there plus 0.5
            // processed gives 0.75.
            for (int32 i = 0; i < count; ++i)
                outputs[channel][done + i] += scratchPointers[static_cast<size_t>(channel)][i];
        }
        done += count;
    }
}

} // namespace Vst
} // namespace Steinberg
