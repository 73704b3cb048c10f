// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dsp/blocktransform.h"
#include "dsp/impulsebuffer.h"
#include "dsp/rfft.h"
#include "dsp/spectraldelayline.h"
#include "dsp/transferfunction.h"

// One circuit stage of the fuzz as a long FIR filter: the taps are designed
// from the analogue transfer function of the stage (tone stack, gain stage,
// input stage, inter-stage coupling, volume stage) and applied by uniformly
// partitioned FFT convolution, one sample in and one sample out per call.
//
// Streaming: the taps are cut into P = L/B partitions of B samples. Each block
// of B inputs is transformed once; a spectral delay line keeps the spectra of
// the last P input blocks and of the P partitions. At every block end the
// block's product spectrum goes back into B outputs with overlap-add; the
// product spectra are formed two blocks at a time. The output is the
// convolution of the input with taps[firstTap .. firstTap + P*B), delayed by
// 2*B - 1 samples (127 at B = 64).
//
// New taps (a design, setDecay, setOutputScale) take over partition by
// partition without interrupting the stream: a partition reads its taps while
// its block is collected, so after P*B + 2*B - 2 samples (2174 at N = L = 2048,
// B = 64) the output is the convolution with the new taps alone. There is no
// cross-fade.
//
// Real-time rule: everything is allocated, and the block transforms are
// planned (under the transform library's planner lock), in the constructor.
// pushSample and getOutput never allocate, lock, block or call into the
// system. Every B-th pushSample does the block's transforms and products
// (under a microsecond at the effect's sizes); the others only store. The design operations,
// setDecay and setOutputScale write the taps that pushSample reads, so the
// owner must never run them concurrently with pushSample on the same object.
class CCircuitFilter
{
public:
    // Tags that select the stage kind, and so the initial design, of a filter.
    struct ToneStackKind {};
    struct GainStageKind {};
    struct InputStageKind {};
    struct InterStageKind {};
    struct VolumeStageKind {};
    static constexpr ToneStackKind kToneStack{};
    static constexpr GainStageKind kGainStage{};
    static constexpr InputStageKind kInputStage{};
    static constexpr InterStageKind kInterStage{};
    static constexpr VolumeStageKind kVolumeStage{};

    // Every constructor takes the kind's knob positions, then the sample rate
    // fs, the channel number (identification only), the design length N, the
    // convolved length L, the partition length B and the first tap d. L and B
    // must be powers of two, B <= L and d + L <= N. The filter is silent
    // (window all zero) until setDecay is called.

    // Tone stack: of the three knob positions only the second (Mids) shapes
    // the initial design, designToneStack(0, GUITAR, mids, 1.0, fs).
    CCircuitFilter(ToneStackKind, double, double mids, double, int32_t fs, int32_t channel,
                   int32_t N, int32_t L, int32_t B, int32_t d);
    // Gain stage, initially designGainStage(0, GUITAR, 0, 1.0, fs); the knob
    // value is not used by the initial design.
    CCircuitFilter(GainStageKind, double, int32_t fs, int32_t channel, int32_t N, int32_t L,
                   int32_t B, int32_t d);
    // Input stage, initially model 0 for guitar.
    CCircuitFilter(InputStageKind, int32_t fs, int32_t channel, int32_t N, int32_t L, int32_t B,
                   int32_t d);
    // Inter-stage coupling filter, initially model 0 for guitar.
    CCircuitFilter(InterStageKind, int32_t fs, int32_t channel, int32_t N, int32_t L, int32_t B,
                   int32_t d);
    // Volume stage, initially designVolumeStage(0, GUITAR, 1.0, fs); the knob
    // value is not used by the initial design.
    CCircuitFilter(VolumeStageKind, double, int32_t fs, int32_t channel, int32_t N, int32_t L,
                   int32_t B, int32_t d);

    CCircuitFilter(const CCircuitFilter&) = delete;
    CCircuitFilter& operator=(const CCircuitFilter&) = delete;

    // Streaming: feed input number t, then getOutput() is the output for t.
    // Inline: the effect calls both twelve times per stereo frame.
    void pushSample(double x)
    {
        inBuf[pos] = x;
        if (++pos == blockLen)
            endBlock();
    }
    double getOutput() const { return outBuf[static_cast<size_t>(pos)]; }

    // window[i] = exp(-i * rate / fs) over the active taps, then applyTaps.
    void setDecay(double rate, int32_t fs);
    // Factor on every tap, then applyTaps.
    void setOutputScale(double scale);
    // taps[i] = window[i] * outputScale * impulse[i] over the active taps.
    void applyTaps();

    // Designers. Each samples its circuit's response, turns it into the
    // impulse response and ends with applyTaps. An index outside the table
    // (type > 19, model > 16, negative ones included) only re-applies the
    // taps. guitarType 1 selects the bass values, any other value guitar.
    void designToneStack(int32_t type, int32_t guitarType, double mids, double slopeShift,
                         int32_t fs);
    void designGainStage(int32_t model, int32_t guitarType, int32_t gainFilterType, double gain,
                         int32_t fs);
    void designInputStage(int32_t model, int32_t guitarType, int32_t fs);
    void designInterStage(int32_t model, int32_t guitarType, int32_t fs);
    void designVolumeStage(int32_t model, int32_t guitarType, double volume, int32_t fs);

    // Design steps. H(s) = (b3 s^3 + b2 s^2 + b1 s + b0) / (a3 s^3 + a2 s^2 +
    // a1 s + a0), s in rad/s. evalResponse returns H(j 2 pi k fs / N).
    std::complex<double> evalResponse(int32_t k, double b3, double b2, double b1, double b0,
                                      double a3, double a2, double a1, double a0,
                                      int32_t fs) const;
    // Writes bin k (and its mirror N - k) of the design spectrum; bin 0 also
    // writes the Nyquist bin N/2.
    void setResponseBin(int32_t k, double b3, double b2, double b1, double b0, double a3,
                        double a2, double a1, double a0, int32_t N, int32_t fs);
    // Turns the design spectrum into the impulse response times gain.
    void finishDesign(int32_t N, double gain);

    // Read access for measurement and display.
    const double* getTaps() const { return taps.data(); }
    // The designed impulse response, before window and scale.
    const CImpulseBuffer& getImpulse() const { return impulse; }
    int32_t getLength() const { return N; }
    int32_t getChannel() const { return channel; }

private:
    CCircuitFilter(int32_t channel, int32_t N, int32_t L, int32_t B, int32_t d);
    void reset();
    // Runs setResponseBin over k = 0 .. N/2 - 1, finishDesign and applyTaps.
    void design(const TransferFunction& H, double gain, int32_t fs);
    void endBlock();

    std::vector<double> taps;
    int32_t N;
    int32_t P;
    int32_t B;
    int32_t blockLen;
    int32_t F;
    int32_t pos = 0;
    int32_t segStart;
    int32_t tapOffset;
    int32_t firstTap;
    int32_t endTap;
    int32_t channel;
    CTransformArray<double> segBuf;
    std::vector<double> outBuf;
    CTransformArray<double> inBuf;
    double outputScale = 1.0;
    std::vector<double> window;
    // Bins 0 .. B of the block's product spectrum, and of the next block's
    // when it was formed with this one's.
    CTransformArray<std::complex<double>> prodSpec;
    CTransformArray<std::complex<double>> nextProdSpec;
    bool nextProductReady = false;
    std::vector<std::complex<double>> designSpectrum;
    // Bins 0 .. B of the spectra of the last collected partition and input
    // block, and the product spectrum back in the time domain.
    CTransformArray<std::complex<double>> segSpec;
    CTransformArray<std::complex<double>> inSpec;
    CTransformArray<double> blockOut;
    CBlockTransform blockTransform;
    CSpectralDelayLine delayLine;
    BRFFT designFFT;
    CImpulseBuffer impulse;

    // The partition collected in a block reads each tap at the time of its
    // sample. Rather than copying a tap per sample, the taps are copied into
    // segBuf when they change (the part of the block collected so far, under
    // the taps until then) and at the block end (the rest, under the taps
    // then). segFilled counts the entries of segBuf already taken.
    int32_t segFilled = 0;
    void collectPartition(int32_t end);

    // Partition spectra only change when the taps do. Every write of the taps
    // bumps tapsGeneration; a partition collected under one generation that
    // matches the spectrum already in the delay line is not transformed or
    // stored again.
    static constexpr uint64_t kMixedGeneration = UINT64_MAX;
    uint64_t tapsGeneration = 0;
    std::vector<uint64_t> partitionGeneration;
};
