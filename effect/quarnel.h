// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dsp/zerolatencyfilter.h"
#include "effect/gatedetector.h"
#include "effect/qualityclipstage.h"
#include "effect/quarnelcontrols.h"
#include "framework/plugin.h"

#include <cstdint>

class IMidiEventList;

// The fuzz effect: four table-driven clipping stages between circuit filters,
// a tone stack and a volume stage, driven by 25 controls (see
// quarnelcontrols.h for their ids and item lists).
//
// Each channel runs the same chain on its own objects, one sample per frame:
// trim, optional noise gate, input stage, clipping stage 1, gain-stage filter,
// clipping stage 2, inter-stage filter A, clipping stage 3, inter-stage filter
// B, clipping stage 4, tone stack, volume stage. The circuit filters answer
// without delay, so the output is in time with the input (latencySamples 0).
//
// initAfterCreate designs every filter; prepare re-designs them for the
// current sampleRate; controlChanged re-designs only what a control shapes.
// A re-design rewrites taps that processFrame reads: the caller must not run
// it while processFrame runs. processFrame never allocates, locks or blocks.
// Neither construction nor processing changes the thread's floating-point
// mode: whoever runs the audio path holds a ScopedDenormalGuard around it.
class CQuarnel : public CPlugIn
{
public:
    CQuarnel();
    ~CQuarnel() override;

    // Registers the 24 controls with their 16 preset values, and sets the
    // base settings and joystick axes. Does nothing when already done.
    bool buildControls() override;

    bool initAfterCreate() override;
    bool prepare() override;
    bool controlChanged(uint32_t controlId) override;
    bool processFrame(const float* inputFrame, float* outputFrame, uint32_t inputChannels,
                      uint32_t outputChannels) override;
    // Keeps the block's MIDI event list (the fuzz itself ignores MIDI, but
    // processBuffers delivers the events so the controls see their timing).
    bool handleMessage(int32_t type, EffectMessage* message) override;
    // The whole-buffer and sample-run paths only pass the input through with
    // the controls kept up to date; the host integration drives this effect
    // frame by frame through processFrame.
    bool processBuffers(float** inputs, float** outputs, uint32_t channels,
                        uint32_t frames) override;
    bool processSampleRun(const float* input, float* output, uint32_t inputChannels,
                          uint32_t outputChannels, uint32_t frames) override;
    // The chain stage by stage over the run: each filter over the whole run
    // at once, each clipping stage a loop over it. The same output as
    // processFrame, to rounding, when the controls hold still.
    bool processSteadyRun(const float* const* inputs, float* const* outputs, uint32_t inputChannels,
                          uint32_t outputChannels, uint32_t frames) override;

protected:
    // The chain with every circuit filter built with the given timing.
    // Delayed runs the partitioned engine alone in each filter, 127 samples
    // late, and reports the chain's 762 as latencySamples: the reference the
    // in-time chain is checked against.
    explicit CQuarnel(CZeroLatencyFilter::Timing timing);

    // Control variables, in control id order; buildControls binds each one to
    // its descriptor and sets it to its default.
    float m_fGain = 0.0f;
    float m_fPush1 = 0.0f;
    float m_fPush2 = 0.0f;
    float m_fPush3 = 0.0f;
    float m_fPush4 = 0.0f;
    float m_fVolume = 0.0f;
    float m_fMids = 0.0f;
    float m_fSlopeShift = 0.0f;
    float m_fTrim = 0.0f;
    uint32_t m_uGuitarType = 0;
    uint32_t m_uGainfilterType = 0;
    uint32_t m_uGSModel = 0;
    uint32_t m_uVSModel = 0;
    uint32_t m_uStereoMono = 0;
    uint32_t m_uLeftRight = 0;
    uint32_t m_uCircuit = 0;
    uint32_t m_uISDModel = 0;
    uint32_t m_uINModel = 0;
    uint32_t m_uTSType = 0;
    float m_fBoost = 0.0f;
    float m_fAttackMsec = 0.0f;
    float m_fReleaseMsec = 0.0f;
    float m_fNG2Threshold = 0.0f;
    uint32_t m_uPlus = 0;
    uint32_t m_uQuality = 0;

    // Sizes of every circuit filter: design length and partition length.
    static constexpr int32_t kFilterLength = 2048;
    static constexpr int32_t kPartitionLength = 64;
    static constexpr int kStages = 4;

    // The processing objects of one channel.
    struct Channel
    {
        Channel(int32_t fs, int32_t index, CZeroLatencyFilter::Timing timing);

        QualityClipStage clip[kStages];
        CZeroLatencyFilter toneStack;
        CZeroLatencyFilter gsFilter;
        CZeroLatencyFilter inFilter;
        CZeroLatencyFilter isdFilterA;
        CZeroLatencyFilter isdFilterB;
        CZeroLatencyFilter volumeFilter;
        CGateDetector gate;
    };

    // One input sample through one channel's chain.
    double runChain(Channel& channel, float x);
    // The same for a run of count <= kRunLength inputs of each channel
    // (silence for null) into s, stage by stage.
    static constexpr int32_t kRunLength = 128;
    void runChains(const float* const x[2], double* const s[2], int32_t count);

    // Each rule applied to both channels, from the current controls and
    // sampleRate.
    void designToneStacks();
    void designGainStageFilters();
    void designInputStages();
    void designInterStageFilters();
    void designVolumeStages();
    void setGateCoefficients();
    void setStageGains();
    void setClipQuality();
    // Designs all six filter pairs, opens their windows at unit scale, and
    // sets the gates and stage gains.
    void designAll();

    Channel channels[2];
    float stageGain1 = 0.7f;
    float stageGain2 = 0.7f;
    float stageGain3 = 0.8f;
    float stageGain4 = 0.8f;
    float plusFactor = 1.6f;
    IMidiEventList* midiEvents = nullptr;
};
