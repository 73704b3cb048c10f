// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/quarnel.h"

#include "framework/imidieventlist.h"

#include <algorithm>
#include <cmath>

namespace
{

// Inputs this small are treated as digital silence.
constexpr double kSilence = 1e-12;
// A gate threshold at or below this takes the gate out of the chain.
constexpr float kGateOffDb = -65.0f;

double through(CZeroLatencyFilter& filter, double x)
{
    filter.pushSample(x);
    return filter.getOutput();
}

double through(QualityClipStage& stage, double x)
{
    stage.process(x);
    return stage.getOutput();
}

double through(CGateDetector& gate, double x)
{
    gate.process(x);
    return gate.getOutput();
}

// The same stages over a run of both channels, in place: run c through
// channel c's stage. Stages that carry state from sample to sample take
// both channels in one loop, so the two chains of dependent steps overlap.
void throughRun(CZeroLatencyFilter& left, CZeroLatencyFilter& right, double* const s[2],
                int32_t count)
{
    CZeroLatencyFilter::processPair(left, right, s[0], s[1], count);
}

void throughRun(QualityClipStage& left, QualityClipStage& right, double* const s[2], int32_t count,
                float gain)
{
    for (int32_t m = 0; m < count; ++m)
    {
        s[0][m] = through(left, s[0][m] * gain);
        s[1][m] = through(right, s[1][m] * gain);
    }
}

void throughRun(CGateDetector& left, CGateDetector& right, double* const s[2], int32_t count)
{
    for (int32_t m = 0; m < count; ++m)
    {
        s[0][m] = through(left, s[0][m]);
        s[1][m] = through(right, s[1][m]);
    }
}

} // namespace

CQuarnel::Channel::Channel(int32_t fs, int32_t index, CZeroLatencyFilter::Timing timing)
    : toneStack(CCircuitFilter::kToneStack, 0.5, 0.5, 0.5, fs, index, kFilterLength,
                kPartitionLength, timing),
      gsFilter(CCircuitFilter::kGainStage, 1.0, fs, index, kFilterLength, kPartitionLength, timing),
      inFilter(CCircuitFilter::kInputStage, fs, index, kFilterLength, kPartitionLength, timing),
      isdFilterA(CCircuitFilter::kInterStage, fs, index, kFilterLength, kPartitionLength, timing),
      isdFilterB(CCircuitFilter::kInterStage, fs, index, kFilterLength, kPartitionLength, timing),
      volumeFilter(CCircuitFilter::kVolumeStage, 1.0, fs, index, kFilterLength, kPartitionLength,
                   timing)
{
}

CQuarnel::CQuarnel() : CQuarnel(CZeroLatencyFilter::Timing::InTime) {}

CQuarnel::CQuarnel(CZeroLatencyFilter::Timing timing)
    : channels{{sampleRate, 0, timing}, {sampleRate, 1, timing}}
{
    buildControls();
    // Six circuit filters in series, each delaying by the same amount.
    const Channel& channel = channels[0];
    latencySamples = static_cast<float>(6 * channel.inFilter.getDelay());
}

CQuarnel::~CQuarnel() = default;

double CQuarnel::runChain(Channel& channel, float x)
{
    // Input trim, multiplied in single precision as the control is stored.
    double s = std::fabs(x) < kSilence ? 0.0 : static_cast<double>(x * m_fTrim);
    s *= stageGain1;
    // Noise gate on the driven input; switched off its state stands still.
    if (m_fNG2Threshold > kGateOffDb)
        s = through(channel.gate, s);
    // Input stage: the coupling capacitor into the first transistor's base,
    // H(s) = C RL s / (C RT s + 1).
    s = through(channel.inFilter, s);
    // First transistor stage.
    s = through(channel.clip[0], s);
    // Gain-stage network: gain pot and emitter resistor with two coupling
    // capacitors, H(s) = 1e5 C1 C2 (G Rp + Re) s^2 / (a2 s^2 + a1 s + 1).
    s = through(channel.gsFilter, s);
    // Second transistor stage.
    s = through(channel.clip[1], s * stageGain2);
    // Inter-stage coupling, H(s) = C 1e5 s / (C RT s + 1).
    s = through(channel.isdFilterA, s);
    // Third transistor stage.
    s = through(channel.clip[2], s * stageGain3);
    // Inter-stage coupling again.
    s = through(channel.isdFilterB, s);
    // Fourth transistor stage.
    s = through(channel.clip[3], s * stageGain4);
    // Passive tone stack, up to third order in s.
    s = through(channel.toneStack, s);
    // Volume pot with its output coupling capacitors,
    // H(s) = V Ca Cb Ra Rb s^2 / (Ca Cb Ra Rb s^2 + ((Ca + Cb) Ra + Ca Rb) s + 1).
    return through(channel.volumeFilter, s);
}

void CQuarnel::runChains(const float* const x[2], double* const s[2], int32_t count)
{
    // The stages and their order are those of the single-sample chain above.
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t m = 0; m < count; ++m)
        {
            const float in = x[c] != nullptr ? x[c][m] : 0.0f;
            s[c][m] = std::fabs(in) < kSilence ? 0.0 : static_cast<double>(in * m_fTrim);
            s[c][m] *= stageGain1;
        }
    Channel& l = channels[0];
    Channel& r = channels[1];
    if (m_fNG2Threshold > kGateOffDb)
        throughRun(l.gate, r.gate, s, count);
    throughRun(l.inFilter, r.inFilter, s, count);
    throughRun(l.clip[0], r.clip[0], s, count, 1.0f);
    throughRun(l.gsFilter, r.gsFilter, s, count);
    throughRun(l.clip[1], r.clip[1], s, count, stageGain2);
    throughRun(l.isdFilterA, r.isdFilterA, s, count);
    throughRun(l.clip[2], r.clip[2], s, count, stageGain3);
    throughRun(l.isdFilterB, r.isdFilterB, s, count);
    throughRun(l.clip[3], r.clip[3], s, count, stageGain4);
    throughRun(l.toneStack, r.toneStack, s, count);
    throughRun(l.volumeFilter, r.volumeFilter, s, count);
}

bool CQuarnel::processSteadyRun(const float* const* inputs, float* const* outputs,
                                uint32_t inputChannels, uint32_t outputChannels, uint32_t frames)
{
    // The inputs each channel's chain takes, as processFrame chooses them.
    const float* left = inputChannels > 0 ? inputs[0] : nullptr;
    const float* right = inputChannels > 1 ? inputs[1] : nullptr;
    const float* chosen = m_uLeftRight == 1 && inputChannels > 1 ? right : left;
    const bool monoMode = m_uStereoMono == 1;
    const float* sources[2] = {monoMode ? chosen : left, monoMode ? chosen : right};

    double runs[2][kRunLength];
    double* const s[2] = {runs[0], runs[1]};
    for (uint32_t start = 0; start < frames; start += kRunLength)
    {
        const auto count = static_cast<int32_t>(std::min<uint32_t>(kRunLength, frames - start));
        const float* x[2];
        for (uint32_t c = 0; c < 2; ++c)
            x[c] = sources[c] != nullptr ? sources[c] + start : nullptr;
        runChains(x, s, count);
        for (uint32_t c = 0; c < 2 && c < outputChannels; ++c)
            for (int32_t m = 0; m < count; ++m)
                outputs[c][start + static_cast<uint32_t>(m)] = static_cast<float>(s[c][m]);
    }
    return true;
}

bool CQuarnel::processFrame(const float* inputFrame, float* outputFrame, uint32_t inputChannels,
                            uint32_t /*outputChannels*/)
{
    applyUpdateQueues();
    smoothControls();

    // A mono input has nothing in slot 1. Mono mode runs both channels on the
    // chosen input; with a mono input that is the only one there is.
    const float left = inputFrame[0];
    const float right = inputChannels > 1 ? inputFrame[1] : 0.0f;
    const bool monoMode = m_uStereoMono == 1;
    const float chosen = (m_uLeftRight == 1 && inputChannels > 1) ? right : left;

    outputFrame[0] = static_cast<float>(runChain(channels[0], monoMode ? chosen : left));
    outputFrame[1] = static_cast<float>(runChain(channels[1], monoMode ? chosen : right));
    return true;
}

void CQuarnel::designToneStacks()
{
    for (Channel& channel : channels)
        channel.toneStack.designToneStack(static_cast<int32_t>(m_uTSType),
                                          static_cast<int32_t>(m_uGuitarType), m_fMids,
                                          m_fSlopeShift, sampleRate);
}

void CQuarnel::designGainStageFilters()
{
    for (Channel& channel : channels)
        channel.gsFilter.designGainStage(
            static_cast<int32_t>(m_uGSModel), static_cast<int32_t>(m_uGuitarType),
            static_cast<int32_t>(m_uGainfilterType), m_fGain, sampleRate);
}

void CQuarnel::designInputStages()
{
    for (Channel& channel : channels)
        channel.inFilter.designInputStage(static_cast<int32_t>(m_uINModel),
                                          static_cast<int32_t>(m_uGuitarType), sampleRate);
}

void CQuarnel::designInterStageFilters()
{
    for (Channel& channel : channels)
        channel.isdFilterA.designInterStage(static_cast<int32_t>(m_uISDModel),
                                            static_cast<int32_t>(m_uGuitarType), sampleRate);
    for (Channel& channel : channels)
        channel.isdFilterB.designInterStage(static_cast<int32_t>(m_uISDModel),
                                            static_cast<int32_t>(m_uGuitarType), sampleRate);
}

void CQuarnel::designVolumeStages()
{
    for (Channel& channel : channels)
        channel.volumeFilter.designVolumeStage(static_cast<int32_t>(m_uVSModel),
                                               static_cast<int32_t>(m_uGuitarType), m_fVolume,
                                               sampleRate);
}

void CQuarnel::setGateCoefficients()
{
    for (Channel& channel : channels)
        channel.gate.gateCoefficients(m_fAttackMsec, m_fReleaseMsec,
                                      static_cast<double>(sampleRate), m_fNG2Threshold);
}

void CQuarnel::setStageGains()
{
    // Boost drives the first two stages harder than the last two; Plus
    // multiplies the drive of the first two.
    const double plus = m_uPlus == 1 ? plusFactor : 1.0;
    stageGain1 = static_cast<float>((m_fPush1 + 0.3 * m_fBoost) * plus);
    stageGain2 = static_cast<float>((m_fPush2 + 0.3 * m_fBoost) * plus);
    stageGain3 = static_cast<float>(m_fPush3 + 0.2 * m_fBoost);
    stageGain4 = static_cast<float>(m_fPush4 + 0.2 * m_fBoost);
}

void CQuarnel::setClipQuality()
{
    const auto quality = static_cast<ClipQuality>(m_uQuality);
    for (Channel& channel : channels)
        for (QualityClipStage& stage : channel.clip)
            stage.setQuality(quality);
}

void CQuarnel::designAll()
{
    designToneStacks();
    designGainStageFilters();
    designInputStages();
    designInterStageFilters();
    designVolumeStages();
    // The filters stay silent until their window is opened; rate 0 makes it
    // all ones.
    for (Channel& channel : channels)
        for (CZeroLatencyFilter* filter :
             {&channel.toneStack, &channel.gsFilter, &channel.inFilter, &channel.isdFilterA,
              &channel.isdFilterB, &channel.volumeFilter})
        {
            filter->setDecay(0.0, sampleRate);
            filter->setOutputScale(1.0);
        }
    setGateCoefficients();
    setStageGains();
}

bool CQuarnel::initAfterCreate()
{
    // The thread calling here belongs to the host, so its floating-point mode
    // is left alone; the audio path sets its own around each processing call.
    for (Channel& channel : channels)
        for (QualityClipStage& stage : channel.clip)
            stage.reset();
    designAll();
    return true;
}

bool CQuarnel::prepare()
{
    // Stages 1 and 4 use the soft curve, 2 and 3 the folding one; index 3 is
    // out of the table range and so selects the soft curve too.
    for (Channel& channel : channels)
        for (int stage = 0; stage < kStages; ++stage)
            channel.clip[stage].selectTable(stage);
    designAll();
    return CPlugIn::prepare();
}

bool CQuarnel::controlChanged(uint32_t controlId)
{
    using namespace QuarnelControl;
    switch (controlId)
    {
    case Gain:
    case GainfilterType:
    case GSModel:
        designGainStageFilters();
        break;
    case Push1:
    case Push2:
    case Push3:
    case Push4:
    case Boost:
    case Plus:
        setStageGains();
        break;
    case Volume:
    case VSModel:
        designVolumeStages();
        break;
    case Mids:
    case SlopeShift:
    case TSType:
        designToneStacks();
        break;
    case GuitarType:
        designToneStacks();
        designGainStageFilters();
        designInputStages();
        designInterStageFilters();
        designVolumeStages();
        break;
    case Circuit:
        // The value itself selects nothing: each stage keeps its own model
        // selector, so this re-designs them as they are.
        designGainStageFilters();
        designInputStages();
        designInterStageFilters();
        designVolumeStages();
        break;
    case ISDModel:
        designInterStageFilters();
        break;
    case INModel:
        designInputStages();
        break;
    case NG2Attack:
    case NG2Release:
    case NG2Threshold:
        setGateCoefficients();
        break;
    case Quality:
        setClipQuality();
        break;
    default:
        // Trim, StereoMono and LeftRight are read by every frame directly.
        break;
    }
    return true;
}

bool CQuarnel::handleMessage(int32_t type, EffectMessage* message)
{
    const bool handled = CPlugIn::handleMessage(type, message);
    if (type == kMidiEventListMessage && message != nullptr)
        midiEvents = message->midiEventList;
    return handled;
}

bool CQuarnel::processBuffers(float** inputs, float** outputs, uint32_t channelCount,
                              uint32_t frames)
{
    for (uint32_t n = 0; n < frames; ++n)
    {
        if (midiEvents != nullptr)
            midiEvents->fireMidiEvents(static_cast<int32_t>(n));
        applyUpdateQueues();
        smoothControls();
        if (channelCount == 0)
            continue;
        outputs[0][n] = inputs[0][n];
        if (channelCount > 1)
            outputs[1][n] = inputs[1] != nullptr ? inputs[1][n] : inputs[0][n];
    }
    return true;
}

bool CQuarnel::processSampleRun(const float* input, float* output, uint32_t inputChannels,
                                uint32_t outputChannels, uint32_t frames)
{
    for (uint32_t n = 0; n < frames; ++n)
    {
        smoothControls();
        for (uint32_t c = 0; c < outputChannels; ++c)
        {
            // A missing input channel repeats the first; no input is silence.
            const uint32_t from = c < inputChannels ? c : 0;
            output[n * outputChannels + c] =
                inputChannels > 0 ? input[n * inputChannels + from] : 0.0f;
        }
    }
    return true;
}
