// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/editorzoom.h"
#include "editor/guiviewmessage.h"
#include "framework/effectlock.h"
#include "framework/plugin.h"
#include "gui/vst3editordelegate.h"
#include "vst3/midieventlist.h"
#include "vst3/paramupdatequeue.h"
#include "vst3/sdk/singlecomponenteffect.h"

#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

struct ComponentState;

namespace Steinberg::Vst::Duzi2ZAZ3
{

// The effect runs frames of at most two channels.
inline constexpr int32 kMaxChannels = 2;

// The plug-in's one VST 3 component: audio processor and edit controller in
// one object. It owns the effect (CQuarnel) and adapts every host call to the
// effect's interface, reading what it needs from the effect's control list:
// one host parameter per control (id = list position) plus the fixed extra
// parameters of processorids.h, the factory presets as a program list, and
// the component state.
//
// Lifecycle as hosts drive it: construct (creates the effect), initialize
// (buses, parameters, units), any number of setupProcessing / setActive /
// process cycles, terminate, release. The effect lives from construction to
// destruction.
//
// Threads: process runs on the host's audio thread; everything else on its
// user-interface thread. Whatever changes or reads the effect off the audio
// thread (program change, setState, getState, set-up) takes `effectLock`;
// process only tries it and, when it is taken, plays the block dry (like
// bypass: the effect is in time with its input, so dry is the input as it
// is) and keeps the block's parameter changes for the next block. The audio
// thread never waits and never allocates.
//
// Hosts are not trusted: no exception leaves an interface call (each answers
// its failure value instead), values and set-ups outside what the effect can
// serve are refused or limited, and process writes silence where it cannot
// run the effect.
class Processor : public SingleComponentEffect,
                  public IMidiMapping,
                  public IUnitInfo,
                  public VSTGUI::VST3EditorDelegate
{
public:
    // The effect a Processor serves: the fuzz, or in a test an effect that
    // records what reaches it.
    using EffectMaker = std::function<std::unique_ptr<CPlugIn>()>;

    // The set-ups setupProcessing accepts: blocks of 1 to kMaxBlockSize
    // frames at kMinSampleRate to kMaxSampleRate Hz.
    static constexpr int32 kMaxBlockSize = 1 << 20;
    static constexpr double kMinSampleRate = 1000.0;
    static constexpr double kMaxSampleRate = 768000.0;
    // Longest stand-in buffer (silent input, discarded output).
    static constexpr int32 kStandInFrames = 8192;

    Processor();
    explicit Processor(EffectMaker maker);
    ~Processor() override;

    // The factory's creation function: a new Processor as its
    // IAudioProcessor, with one reference for the caller; null on failure.
    static FUnknown* createInstance(void* context);

    // IPluginBase
    tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE;
    tresult PLUGIN_API terminate() SMTG_OVERRIDE;

    // IComponent (setState/getState also answer the controller's calls of
    // the same signature)
    tresult PLUGIN_API setActive(TBool state) SMTG_OVERRIDE;
    tresult PLUGIN_API setState(IBStream* state) SMTG_OVERRIDE;
    tresult PLUGIN_API getState(IBStream* state) SMTG_OVERRIDE;

    // IEditController
    tresult PLUGIN_API setComponentState(IBStream* state) SMTG_OVERRIDE;
    tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) SMTG_OVERRIDE;
    tresult PLUGIN_API getParameterInfo(int32 index, ParameterInfo& info) SMTG_OVERRIDE;
    // The host's conversions between values and texts (processorparameters.cpp):
    // normalized values outside 0..1 are limited to it, non-finite ones and
    // texts that are no value are refused, and every answer is within 0..1.
    tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                             String128 string) SMTG_OVERRIDE;
    tresult PLUGIN_API getParamValueByString(ParamID id, TChar* string,
                                             ParamValue& valueNormalized) SMTG_OVERRIDE;
    ParamValue PLUGIN_API normalizedParamToPlain(ParamID id,
                                                 ParamValue valueNormalized) SMTG_OVERRIDE;
    ParamValue PLUGIN_API plainParamToNormalized(ParamID id, ParamValue plainValue) SMTG_OVERRIDE;

    // IAudioProcessor
    tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                          SpeakerArrangement* outputs, int32 numOuts) SMTG_OVERRIDE;
    uint32 PLUGIN_API getLatencySamples() SMTG_OVERRIDE;
    tresult PLUGIN_API setupProcessing(ProcessSetup& setup) SMTG_OVERRIDE;
    tresult PLUGIN_API process(ProcessData& data) SMTG_OVERRIDE;
    uint32 PLUGIN_API getTailSamples() SMTG_OVERRIDE;

    // IMidiMapping
    tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                   CtrlNumber midiControllerNumber,
                                                   ParamID& id) SMTG_OVERRIDE;

    // IUnitInfo
    int32 PLUGIN_API getUnitCount() SMTG_OVERRIDE;
    tresult PLUGIN_API getUnitInfo(int32 unitIndex, UnitInfo& info) SMTG_OVERRIDE;
    int32 PLUGIN_API getProgramListCount() SMTG_OVERRIDE;
    tresult PLUGIN_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) SMTG_OVERRIDE;
    tresult PLUGIN_API getProgramName(ProgramListID listId, int32 programIndex,
                                      String128 name) SMTG_OVERRIDE;
    tresult PLUGIN_API getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                      String128 attributeValue) SMTG_OVERRIDE;
    tresult PLUGIN_API hasProgramPitchNames(ProgramListID listId, int32 programIndex) SMTG_OVERRIDE;
    tresult PLUGIN_API getProgramPitchName(ProgramListID listId, int32 programIndex,
                                           int16 midiPitch, String128 name) SMTG_OVERRIDE;
    UnitID PLUGIN_API getSelectedUnit() SMTG_OVERRIDE;
    tresult PLUGIN_API selectUnit(UnitID unitId) SMTG_OVERRIDE;
    tresult PLUGIN_API getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                    UnitID& unitId) SMTG_OVERRIDE;
    tresult PLUGIN_API setUnitProgramData(int32 listOrUnitId, int32 programIndex,
                                          IBStream* data) SMTG_OVERRIDE;

    // ComponentBase: the editor's "VSTGUITimerPing" and "RecreateView".
    tresult receiveText(const char8* text) SMTG_OVERRIDE;
    // IConnectionPoint: the SDK's text messages, handed to receiveText;
    // refused without attributes, ignored with text other than ASCII.
    tresult PLUGIN_API notify(IMessage* message) SMTG_OVERRIDE;

    // FObject: tells the host when a program list changed.
    void PLUGIN_API update(FUnknown* changedUnknown, int32 message) SMTG_OVERRIDE;

    // Renames a program of a list in the program-list dictionary.
    tresult setProgramName(ProgramListID listId, int32 programIndex, const String128 name);
    // Tells the host's unit handler which unit is selected.
    tresult notifyUnitSelection();

    // The editor's open and close notifications, passed on to the effect.
    void editorOpened();
    void editorClosing();

    // The editor (processoreditor.cpp): the view for the host, the custom
    // views and sub-controllers of the UI description, and the editor's open
    // and close notifications.
    IPlugView* PLUGIN_API createView(FIDString name) SMTG_OVERRIDE;
    VSTGUI::CView* createCustomView(VSTGUI::UTF8StringPtr name,
                                    const VSTGUI::UIAttributes& attributes,
                                    const VSTGUI::IUIDescription* description,
                                    VSTGUI::VST3Editor* editor) override;
    VSTGUI::IController* createSubController(VSTGUI::UTF8StringPtr name,
                                             const VSTGUI::IUIDescription* description,
                                             VSTGUI::VST3Editor* editor) override;
    void didOpen(VSTGUI::VST3Editor* editor) override;
    void willClose(VSTGUI::VST3Editor* editor) override;

    // The effect, or null when it could not be created.
    CPlugIn* getEffect() const { return effect.get(); }
    // The editor's zoom as this instance keeps it.
    EditorZoomSetting& getEditorZoom() { return editorZoom; }

    OBJ_METHODS(Processor, SingleComponentEffect)
    DEFINE_INTERFACES
    DEF_INTERFACE(IMidiMapping)
    DEF_INTERFACE(IUnitInfo)
    END_DEFINE_INTERFACES(SingleComponentEffect)
    REFCOUNT_METHODS(SingleComponentEffect)

private:
    // Set-up (processor.cpp)
    void createEffect();
    void registerControlParameters();
    void registerExtraParameters();
    void registerAppendedControlParameters();
    // The host parameter of the control at list position `position`.
    void addControlParameter(int32 position);
    void registerUnitsAndPresets();
    void allocateBlockBuffers(int32 maxBlockSize);
    // Hands the effect the sample rate of the stored set-up and prepares it.
    void prepareEffect();

    // Process callback (processorprocess.cpp)
    void applyParameterChanges(IParameterChanges* changes, int32 blockSize);
    void applyParameterChange(ParamID id, ParamValue value);
    // Keeps a busy block's changes for the next block, the last value per id.
    void deferParameterChanges(IParameterChanges* changes);
    void applyDeferredChanges();
    void sendTiming(HostInfoBlock* info);
    void handleEvent(const Event& event);
    void playDry(ProcessData& data, int32 channels);
    void processFrames(ProcessData& data, int32 channels, HostInfoBlock& info, bool hasContext);
    void processWholeBuffers(ProcessData& data, int32 channels);
    // Frames from .. to - 1 as steady runs of the effect; false, having done
    // nothing, when the effect has none. Every output channel must be there.
    bool processSteadyRun(ProcessData& data, int32 channels, int32 from, int32 to);
    // Silence in every output channel the host passed.
    static void writeSilence(ProcessData& data);
    void reportMeters(IParameterChanges* outputChanges, bool zero);
    void releaseUpdateQueues();

    // State (processorstate.cpp)
    void applyState(const ComponentState& state);

    // Programs and notifications (processorprograms.cpp)
    void applyProgram(int32 program);
    void runLinkedControlPass();
    void sendEditorMessage(uint32 code);
    void sendParameterChanged(ParamID id, ParamValue value);

    // Between a successful initialize and terminate: buses, parameters and
    // units exist exactly once.
    bool initialized = false;
    int32 reportedLatency = 0;
    EffectMaker makeEffect;
    std::unique_ptr<CPlugIn> effect;
    bool bypass = false;
    std::vector<int32> meterIndexList;
    bool sidechainEnabled = false;
    std::vector<std::unique_ptr<CVSTParamUpdateQueue>> updateQueues;
    int32 automationGranularity = 1;
    bool sampleAccurate = false;
    std::unique_ptr<CVSTMidiEventList> midiEventList;
    std::vector<IPtr<Unit>> units;
    std::map<ProgramListID, IPtr<ProgramList>> programLists;
    UnitID selectedUnit = 0;
    GuiViewMessage editorMessage{};
    EditorZoomSetting editorZoom;

    EffectLock effectLock;
    // Silent input for effects without audio input, and a discard target for
    // output channels the host did not pass; each as long as the largest
    // block announced but never longer than kStandInFrames (longer blocks are
    // processed in pieces).
    std::vector<float> silentInput[kMaxChannels];
    std::vector<float> discardOutput[kMaxChannels];
    // The input of a steady run, read from the host's buffers as frames are.
    std::vector<float> runInput[kMaxChannels];
    // Parameter changes of blocks played while the effect was taken;
    // capacity fixed at initialize.
    std::vector<std::pair<ParamID, ParamValue>> deferredChanges;
};

} // namespace Steinberg::Vst::Duzi2ZAZ3
