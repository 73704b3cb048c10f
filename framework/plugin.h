// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/controldefinition.h"
#include "framework/controldescriptor.h"
#include "framework/controllist.h"
#include "framework/controlmap.h"
#include "framework/effectmessage.h"

#include <cstdint>
#include <vector>

struct GuiViewMessage;

// Ids that the joystick axes and the assignable buttons carry outside the
// control list.
inline constexpr uint32_t kJoystickXControlId = 32773;
inline constexpr uint32_t kJoystickYControlId = 32774;
inline constexpr int kButtonCount = 3;
// A change of button b (0..2) reaches controlChanged with this id + b.
inline constexpr uint32_t kFirstButtonControlId = 50;
inline constexpr int kNoteFrequencyCount = 127;

// The base of every effect: it owns the effect's controls, holds the settings
// the host integration reads, and defines the interface it drives the effect
// through. An effect overrides only what it needs; every default is harmless.
//
// Lifecycle: construct (the effect's constructor calls buildControls, which
// registers every control and builds the control map) -> initAfterCreate
// once -> (sampleRate set, prepare, processing)* -> destroy. prepare is
// repeated whenever the sample rate or activation changes; smoothing state is
// valid only after a prepare. controlChanged may arrive before the first
// prepare, while a state is being restored.
//
// Call contract: after construction the host integration sends message type
// kMidiEventListMessage and reads the settings. Per block it applies the
// host's changes with setNormalized (immediate false), sends kHostTiming,
// then calls processBuffers once (processWholeBuffers) or, frame by frame,
// the MIDI operations due at that frame, processFrame and kHostTiming again.
// A program change calls setNormalized for every control; a state restore
// calls setPlain for every control. An effect calls applyUpdateQueues and
// then smoothControls at the start of each frame.
//
// Threads: nothing here locks. Control changes, smoothing and processing
// must come from one thread at a time; the host integration serialises them.
// setNormalized, setPlain, the smoother, the update queues and the joystick
// never allocate and are safe on the audio thread.
//
// Values from hosts, editors and stored states are not trusted: a value that
// is not finite never reaches a control variable, normalized values are
// limited to 0..1 and plain values to the control's range, and whole-number
// conversions are limited to the range before converting.
class CPlugIn
{
public:
    // The four corner weights of the joystick and its two mix outputs.
    struct JoystickWeights
    {
        double a = 0.0;
        double b = 0.0;
        double c = 0.0;
        double d = 0.0;
        double acMix = 0.0;
        double bdMix = 0.0;
    };

    CPlugIn();
    virtual ~CPlugIn();
    CPlugIn(const CPlugIn&) = delete;
    CPlugIn& operator=(const CPlugIn&) = delete;

    // Initialises the smoothers of the controls that smooth.
    virtual bool prepare();
    virtual bool processFrame(const float* inputFrame, float* outputFrame, uint32_t inputChannels,
                              uint32_t outputChannels);
    virtual bool controlChanged(uint32_t controlId);
    virtual bool initAfterCreate();
    virtual bool joystickChanged(float a, float b, float c, float d, float acMix, float bdMix);
    virtual bool processSampleRun(const float* input, float* output, uint32_t inputChannels,
                                  uint32_t outputChannels, uint32_t frames);
    virtual bool processBuffers(float** inputs, float** outputs, uint32_t channels,
                                uint32_t frames);
    // A run of frames in separate channel buffers, giving what processFrame
    // gives frame by frame. Only for runs over which controlsSteady() holds
    // and no MIDI operation is due; the effect may then process the run
    // stage by stage. False, having done nothing, when the effect has no such
    // path: the caller then goes frame by frame. After a run the host
    // integration sends kHostTiming once, advanced by the run's length.
    virtual bool processSteadyRun(const float* const* inputs, float* const* outputs,
                                  uint32_t inputChannels, uint32_t outputChannels, uint32_t frames);
    virtual bool midiNoteOn(uint32_t channel, uint32_t note, uint32_t velocity);
    virtual bool midiNoteOff(uint32_t channel, uint32_t note, uint32_t velocity, bool allNotesOff);
    virtual bool midiModWheel(uint32_t channel, uint32_t value);
    // `value` is -8192..8191, `normalized` the same bend in -1..1.
    virtual bool midiPitchBend(uint32_t channel, int32_t value, float normalized);
    virtual bool midiClock();
    virtual bool midiMessage(uint8_t channel, uint8_t status, uint8_t data1, uint8_t data2);
    // Registers the effect's controls; returns at once when they exist.
    virtual bool buildControls();
    // Answers true when the message was taken, false when it was ignored.
    virtual bool handleMessage(int32_t type, EffectMessage* message);
    // Fills `updates` with the controls that change with `controlId`; false
    // when none does.
    virtual bool collectDependentUpdates(uint32_t controlId, float plainValue, ControlList& updates,
                                         bool loadingPreset);
    virtual void freeDependentUpdates(ControlList& updates);
    // Answers an editor-side request; for a custom-view request the view to
    // use. The base supplies nothing.
    virtual void* handleEditorRequest(GuiViewMessage* message);
    virtual bool processAuxInput(AuxInputRecord* record);

    // The current value of the control at list position `position` as float;
    // 0 when there is no such control or it has no variable.
    float getControlValue(int32_t position) const;

    // Sets a control from a normalized value (0..1). A smoothed float control
    // glides to the value unless `immediate`.
    void setNormalized(int32_t position, float value, bool immediate);

    // Sets a control from a plain value in its own range.
    void setPlain(int32_t position, float plainValue);

    // Binds (or, with null, unbinds) the sample-accurate update queue of the
    // control at `position`. Bind queues through this call, not by writing the
    // descriptor's field: the effect keeps the bound controls in a short list
    // so that a frame does not walk every control. Never allocates.
    void setUpdateQueue(int32_t position, IParamUpdateQueue* queue);

    // Applies the value each bound update queue has for this frame.
    void applyUpdateQueues();

    // Steps every smoothing control (and the joystick when it smooths). The
    // controls that smooth are the ones found by the last prepare.
    void smoothControls();

    // True when applyUpdateQueues and smoothControls would change nothing
    // and report nothing, however many frames they ran for: no update queue
    // bound, every smoother landed, the joystick not smoothing.
    bool controlsSteady() const;

    // Coordinates in -1..1.
    void setJoystickX(float x, bool rotate);
    void setJoystickY(float y, bool rotate);
    float getJoystickX() const { return joystickX.joystickValue; }
    float getJoystickY() const { return joystickY.joystickValue; }

    // Corner weights and mixes of a joystick position (x, y in -1..1);
    // `rotate` turns the square by 45 degrees.
    static JoystickWeights joystickMix(double x, double y, bool rotate);

    uint32_t getControlCount() const { return controlMap.count(); }
    // The descriptor at list position `position`, or null.
    ControlDescriptor* getControl(int32_t position) const { return controlMap.at(position); }
    const ControlList& getControlList() const { return controlList; }

    // Settings the host integration reads after construction.
    bool outputOnly = false;
    bool forwardAllMidi = false;
    bool processWholeBuffers = false;
    int32_t sampleRate = 44100;
    // A factory preset exists when its name is a non-empty text.
    const char* presetNames[kPresetCount] = {};
    const char* pluginName = "Name Not Set.";
    bool useEditor = false;
    // 0 circular, 1 relative circular, 2 linear, 3 follow the host.
    int32_t editorKnobMode = 0;
    int32_t usesAuxInput = 0;
    int32_t sampleAccurateControls = 0;
    int32_t updateGranularity = 0;
    int32_t infiniteTail = 0;
    float latencySamples = 0.0f;
    float tailTimeMs = 0.0f;
    // Controls from this list position on were added after the effect's first
    // release. The host integration registers their parameters after every
    // older one and stores their values after the joystick in the saved
    // state, so parameter indices and stored projects keep their meaning; a
    // factory preset leaves them as they are. No position: none.
    uint32_t firstAppendedControl = UINT32_MAX;
    bool isAppendedControl(uint32_t position) const { return position >= firstAppendedControl; }
    // Each non-empty label becomes a host parameter.
    const char* buttonLabels[kButtonCount] = {"B1", "B2", "B3"};
    // Frequency in Hz of MIDI notes 0 to 126.
    float noteFrequencies[kNoteFrequencyCount] = {};

    // The joystick axes: complete descriptors outside the control list. The X
    // axis decides whether the pair smooths and which mix is used.
    ControlDescriptor joystickX;
    ControlDescriptor joystickY;

    // The last host timing block.
    HostInfoBlock hostInfo;

protected:
    // Sets the definition's variable to its default and appends its
    // descriptor at the next list position.
    void registerControl(const ControlDefinition& definition);

    // Builds the control map and the editor records once every control is
    // registered.
    void buildControlMap();

    // Gives the joystick axes their ids and record indices after the
    // controls, centred, unsmoothed and with the 45-degree mix.
    void initJoystickAxes();

    ControlMap controlMap;
    ControlList controlList;

private:
    // Per-frame work lists, in list order, with room for every control so
    // that filling them never allocates: the controls with a bound update
    // queue, and the controls that smooth (found by prepare).
    std::vector<ControlDescriptor*> queuedControls;
    std::vector<ControlDescriptor*> smoothedControls;

    // Sets `descriptor` from a normalized value (not yet checked).
    void applyNormalized(ControlDescriptor& descriptor, double value, bool immediate);
    // Mixes the current joystick position and reports it.
    void reportJoystick();
    void stepJoystickAxis(ControlDescriptor& axis);
};
