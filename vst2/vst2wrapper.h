// SPDX-License-Identifier: GPL-3.0-or-later
// This project's own compact version of the SDK's VST 2 wrapper around a VST 3 component.
#pragma once

#include "vst2/fixedeventlist.h"
#include "vst2/fixedparameterchanges.h"
#include "vst2/vst2editorframe.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <pluginterfaces/fst/aeffectx.h>

#include <atomic>
#include <memory>
#include <vector>

namespace Steinberg {
namespace Vst {

class Vst2HostApplication;

/** Presents one VST 3 component (one object that is component, processor and
    controller) to a VST 2 host as an AEffect, driving it only through its
    VST 3 interfaces:

    - parameters: every parameter that is neither read-only nor the program
      change, in the controller's order; setParameter is queued for the next
      process call and for the controller (setParamNormalized at the next
      dispatcher call), as a VST 3 host sends an automated value to both sides;
    - programs: the component's first program list (IUnitInfo), selected
      through its program-change parameter;
    - chunks: the component state (getState/setState), also handed to the
      controller (setComponentState); a refused chunk is undone;
    - processReplacing: 32-bit audio with the queued parameter changes, the
      host's MIDI (notes as events, controllers through IMidiMapping) and the
      transport; 64-bit processing is refused;
    - the editor: the controller's view in the host's X11 window, with a frame
      whose run loop is served from the host's idle calls.

    Threads: the host's user-interface thread calls the dispatcher (except
    effProcessEvents); its audio thread calls effProcessEvents and then
    processReplacing; setParameter and getParameter may come from either and
    touch only atomics. processReplacing
    allocates nothing: every buffer is sized when the host resumes the
    plug-in. The wrapper owns itself: effClose deletes it. */
class Vst2Wrapper final : public IComponentHandler
{
public:
    /** Creates the component with that class ID from the factory and wraps
        it; null when the component cannot be created, initialized or has no
        controller interface, or has no audio output. */
    static AEffect* create(IPluginFactory* factory, const TUID classId, int32 vst2UniqueId,
                           audioMasterCallback hostCallback);

    ~Vst2Wrapper();
    Vst2Wrapper(const Vst2Wrapper&) = delete;
    Vst2Wrapper& operator=(const Vst2Wrapper&) = delete;

    // IComponentHandler: edits made in the editor go to the host and to the next process call.
    tresult PLUGIN_API beginEdit(ParamID id) SMTG_OVERRIDE;
    tresult PLUGIN_API performEdit(ParamID id, ParamValue valueNormalized) SMTG_OVERRIDE;
    tresult PLUGIN_API endEdit(ParamID id) SMTG_OVERRIDE;
    tresult PLUGIN_API restartComponent(int32 flags) SMTG_OVERRIDE;

    // The controller holds the handler only between create and effClose, which the wrapper spans.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE;
    uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return 1; }
    uint32 PLUGIN_API release() SMTG_OVERRIDE { return 1; }

private:
    Vst2Wrapper(audioMasterCallback hostCallback, int32 vst2UniqueId);

    bool connect(IPluginFactory* factory, const TUID classId);
    void setUpBuses();
    void collectParameters();
    void collectPrograms();
    void collectMidiMapping();
    void readIdentification(IPluginFactory* factory, const TUID classId);
    void fillEffect(int32 vst2UniqueId);

    static VstIntPtr dispatcherEntry(AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt);
    static void setParameterEntry(AEffect* effect, int index, float value);
    static float getParameterEntry(AEffect* effect, int index);
    static void processReplacingEntry(AEffect* effect, float** inputs, float** outputs, int sampleFrames);
    static void processAccumulatingEntry(AEffect* effect, float** inputs, float** outputs, int sampleFrames);
    static void processDoubleReplacingEntry(AEffect* effect, double** inputs, double** outputs, int sampleFrames);

    VstIntPtr dispatch(int opcode, int index, VstIntPtr value, void* ptr, float opt);
    VstIntPtr callHost(int32 opcode, int32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

    void setParameter(int32 index, float value);
    float getParameter(int32 index) const;
    bool copyParameterText(int32 index, int opcode, char* text) const;
    bool setParameterFromText(int32 index, const char* text);

    void resume();
    void suspend();
    /** Hands the processor a new set-up (suspending and resuming around it when active); false and
        the previous set-up kept when the processor refuses it. */
    bool applyProcessSetup(double newSampleRate, int32 newMaxBlockSize);

    bool setProgram(int32 program);
    int32 currentProgram() const;
    bool copyProgramName(int32 program, char* text) const;

    VstIntPtr getChunk(void** data);
    bool setChunk(const void* data, VstIntPtr size);
    bool applyState(IBStream& state);

    bool getEditorRect(ERect** rect);
    bool openEditor(void* window);
    void closeEditor();

    void receiveEvents(const VstEvents* events);
    void addMidiControllerChange(int32 channel, int32 controller, int32 sampleOffset, ParamValue value);

    void processReplacing(float** inputs, float** outputs, int32 sampleFrames);
    void processAccumulating(float** inputs, float** outputs, int32 sampleFrames);
    void collectPendingChanges();
    void flushQueuedChanges();
    bool readTransport();

    /** The VST 2 index of a parameter id, -1 when it has none. */
    int32 indexOfParameter(ParamID id) const;
    /** The slot of a parameter id (its index, or the program slot), -1 when none. */
    int32 slotOfParameter(ParamID id) const;
    ParamID slotParameter(int32 slot) const;
    void queueForProcessor(int32 slot, ParamValue value);
    /** Sets the host's edits on the controller; on the user-interface thread only. */
    void applyHostEditsToController();
    /** After the controller changed parameters itself (program, chunk), the slots follow it. */
    void followController();

    AEffect effect{};
    audioMasterCallback hostCallback;

    std::unique_ptr<Vst2HostApplication> hostApplication;
    IPtr<IComponent> component;
    IPtr<IAudioProcessor> processor;
    IPtr<IEditController> controller;
    IPtr<IUnitInfo> unitInfo;
    bool initialized = false;

    std::vector<ParamID> parameterIds;
    std::vector<int32> parameterFlags;
    ParamID programParameterId = kNoParamId;
    ProgramListID programListId = kNoProgramListId;
    int32 programCount = 0;

    static constexpr int32 kMidiChannels = 16;
    static constexpr int32 kMidiControllers = ControllerNumbers::kPitchBend + 1;
    std::vector<ParamID> midiControllerParameters; // [channel * kMidiControllers + controller]

    // One slot per VST 2 parameter, then one for the program-change
    // parameter: the value the host reads back, and whether it still has to
    // go to the processor (next process call) and to the controller (next
    // dispatcher call). Atomics, as the host may set values from any thread.
    int32 slotCount = 0;
    std::unique_ptr<std::atomic<double>[]> slotValues;
    std::unique_ptr<std::atomic<bool>[]> processorPending;
    std::unique_ptr<std::atomic<bool>[]> controllerPending;

    FixedParameterChanges inputChanges;
    FixedParameterChanges noChanges;
    FixedParameterChanges outputChanges;
    FixedEventList events;
    ProcessContext processContext{};

    int32 inputChannels = 0;
    int32 outputChannels = 0;
    bool hasEventInput = false;
    double sampleRate = 44100.0;
    int32 maxBlockSize = 1024;
    bool active = false;
    /** The processor holds the set-up above (sample rate and block size). */
    bool setupHanded = false;
    std::atomic<bool> processing{false};
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
    std::vector<float*> accumulateInputPointers;
    std::vector<float> silence;
    std::vector<float> scratch;
    std::vector<float*> scratchPointers;

    std::vector<char> chunk;

    IPtr<IPlugView> view;
    bool editorOpen = false;
    ERect editorRect{};
    Vst2EditorFrame frame;

    char effectName[64] = {};
    char vendorName[64] = {};
    char productName[64] = {};
    int32 vendorVersion = 0;
};

} // namespace Vst
} // namespace Steinberg
