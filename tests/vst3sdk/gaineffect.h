// SPDX-License-Identifier: GPL-3.0-or-later
// A small effect built on the SDK layer, driven by the layer's tests as a host would.
#pragma once

#include "vst3/sdk/pluginfactory.h"
#include "vst3/sdk/singlecomponenteffect.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <array>
#include <atomic>

namespace orvex::test {

using namespace Steinberg;
using namespace Steinberg::Vst;

enum GainEffectParameter : ParamID
{
    kGainId = 0,   // -24 to +24 dB
    kInvertId = 1, // off / on
    kLevelId = 2,  // read-only output level
    kPresetId = 100,
};

constexpr ProgramListID kPresetListId = 100;
constexpr uint32 kGainEffectLatency = 32;
constexpr int32 kViewWidth = 300;
constexpr int32 kViewHeight = 200;
constexpr int32 kViewTimerMs = 1;

extern const TUID kGainEffectClassId;

/** Gain and polarity on a stereo (or mono) pair, with three presets as a
    program list, MIDI controller 7 mapped to the gain, note events recorded,
    a state of two floats (gain in dB, invert) and a small editor view.

    setState applies its fields one by one, as a component may, so that a
    short or corrupt state leaves it half-changed: what the wrapper must undo. */
class GainEffect : public SingleComponentEffect, public IUnitInfo, public IMidiMapping
{
public:
    static FUnknown* create(void* context);
    /** The instance the factory made last (tests reach the component behind a wrapper through it). */
    static GainEffect* lastCreated;

    float gainDb() const { return dspGainDb.load(); }
    bool inverted() const { return dspInvert.load(); }
    const ProcessSetup& currentSetup() const { return processSetup; }
    int32 noteOnCount() const { return noteOns; }
    int32 noteOnOffset(int32 index) const { return noteOnOffsets[static_cast<size_t>(index)]; }
    int32 processCalls() const { return processCount; }
    bool lastBlockHadContext() const { return hadContext; }

    tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE;
    tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                          int32 numOuts) SMTG_OVERRIDE;
    uint32 PLUGIN_API getLatencySamples() SMTG_OVERRIDE { return kGainEffectLatency; }
    tresult PLUGIN_API process(ProcessData& data) SMTG_OVERRIDE;
    tresult PLUGIN_API getState(IBStream* state) SMTG_OVERRIDE;
    tresult PLUGIN_API setState(IBStream* state) SMTG_OVERRIDE;
    tresult PLUGIN_API setComponentState(IBStream* state) SMTG_OVERRIDE;
    tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) SMTG_OVERRIDE;
    IPlugView* PLUGIN_API createView(FIDString name) SMTG_OVERRIDE;

    // IUnitInfo: one root unit holding the preset list
    int32 PLUGIN_API getUnitCount() SMTG_OVERRIDE { return 1; }
    tresult PLUGIN_API getUnitInfo(int32 unitIndex, UnitInfo& info) SMTG_OVERRIDE;
    int32 PLUGIN_API getProgramListCount() SMTG_OVERRIDE { return 1; }
    tresult PLUGIN_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) SMTG_OVERRIDE;
    tresult PLUGIN_API getProgramName(ProgramListID listId, int32 programIndex, String128 name) SMTG_OVERRIDE;
    tresult PLUGIN_API getProgramInfo(ProgramListID, int32, Steinberg::Vst::CString, String128) SMTG_OVERRIDE { return kResultFalse; }
    tresult PLUGIN_API hasProgramPitchNames(ProgramListID, int32) SMTG_OVERRIDE { return kResultFalse; }
    tresult PLUGIN_API getProgramPitchName(ProgramListID, int32, int16, String128) SMTG_OVERRIDE
    {
        return kResultFalse;
    }
    UnitID PLUGIN_API getSelectedUnit() SMTG_OVERRIDE { return kRootUnitId; }
    tresult PLUGIN_API selectUnit(UnitID) SMTG_OVERRIDE { return kResultOk; }
    tresult PLUGIN_API getUnitByBus(MediaType, BusDirection, int32, int32, UnitID&) SMTG_OVERRIDE
    {
        return kResultFalse;
    }
    tresult PLUGIN_API setUnitProgramData(int32, int32, IBStream*) SMTG_OVERRIDE { return kResultFalse; }

    // IMidiMapping
    tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber number,
                                                   ParamID& id) SMTG_OVERRIDE;

    OBJ_METHODS(GainEffect, SingleComponentEffect)
    DEFINE_INTERFACES
        DEF_INTERFACE(IUnitInfo)
        DEF_INTERFACE(IMidiMapping)
    END_DEFINE_INTERFACES(SingleComponentEffect)
    REFCOUNT_METHODS(SingleComponentEffect)

private:
    void applyPreset(int32 preset);

    std::atomic<float> dspGainDb{0.0f};
    std::atomic<bool> dspInvert{false};
    int32 noteOns = 0;
    std::array<int32, 16> noteOnOffsets{};
    int32 processCount = 0;
    bool hadContext = false;
};

/** The view the effect's editor shows: records what the host did with it and
    runs a timer on the frame's run loop while attached. */
class TestView final : public IPlugView, public Linux::ITimerHandler
{
public:
    static TestView* lastCreated;

    bool isAttached() const { return parent != nullptr; }
    void* parentWindow() const { return parent; }
    int32 timerTicks() const { return ticks; }
    IPlugFrame* currentFrame() const { return frame; }

    tresult PLUGIN_API isPlatformTypeSupported(FIDString type) SMTG_OVERRIDE;
    tresult PLUGIN_API attached(void* parentWindow, FIDString type) SMTG_OVERRIDE;
    tresult PLUGIN_API removed() SMTG_OVERRIDE;
    tresult PLUGIN_API onWheel(float) SMTG_OVERRIDE { return kResultFalse; }
    tresult PLUGIN_API onKeyDown(char16, int16, int16) SMTG_OVERRIDE { return kResultFalse; }
    tresult PLUGIN_API onKeyUp(char16, int16, int16) SMTG_OVERRIDE { return kResultFalse; }
    tresult PLUGIN_API getSize(ViewRect* size) SMTG_OVERRIDE;
    tresult PLUGIN_API onSize(ViewRect* newSize) SMTG_OVERRIDE;
    tresult PLUGIN_API onFocus(TBool) SMTG_OVERRIDE { return kResultOk; }
    tresult PLUGIN_API setFrame(IPlugFrame* newFrame) SMTG_OVERRIDE;
    tresult PLUGIN_API canResize() SMTG_OVERRIDE { return kResultTrue; }
    tresult PLUGIN_API checkSizeConstraint(ViewRect*) SMTG_OVERRIDE { return kResultOk; }
    void PLUGIN_API onTimer() SMTG_OVERRIDE { ++ticks; }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE;
    uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return ++references; }
    uint32 PLUGIN_API release() SMTG_OVERRIDE;

private:
    std::atomic<uint32> references{1};
    void* parent = nullptr;
    IPlugFrame* frame = nullptr;
    ViewRect rect{0, 0, kViewWidth, kViewHeight};
    int32 ticks = 0;
};

/** A factory holding the gain effect, as a module's GetPluginFactory builds it. */
IPluginFactory* createGainEffectFactory();

} // namespace orvex::test
