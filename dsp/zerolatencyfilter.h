// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dsp/circuitfilter.h"

#include <cstdint>
#include <vector>

// A circuit filter without delay: the output for input number t is the
// convolution of the inputs up to and including t with the taps, given right
// after that input.
//
// The partitioned engine of CCircuitFilter answers 2B - 1 samples late (127
// at B = 64). So the first 2B - 1 taps (the head) are applied here directly,
// as a time-domain FIR over the last inputs, and a CCircuitFilter built with
// first tap 2B - 1 supplies the rest (the tail): its output for t is
// sum_i taps[2B - 1 + i] * x[t - (2B - 1) - i], exactly the undelayed
// convolution's remainder. Every design leaves the taps from N/2 on at zero,
// so the tail convolves N/2 taps from 2B - 1, which covers all that are not.
//
// Tap changes: the head is a transposed FIR. Each input, as it arrives, is
// multiplied by the head taps then in force and added to the sums of the next
// 2B - 1 outputs; so new head taps apply to new inputs only, and the change
// moves through the head within 2B - 1 samples instead of stepping at once.
// The tail hands new taps over partition by partition as CCircuitFilter
// does; after its hand-over time the output is the convolution with the new
// taps alone.
//
// Built with Timing::Delayed the filter is CCircuitFilter alone with first
// tap 0 and convolved length N: it then delays by 2B - 1 as that engine
// does, which is the chain's reference timing.
//
// Real-time rule: everything is allocated in the constructor; pushSample and
// getOutput never allocate, lock, block or call into the system. The design
// operations, setDecay and setOutputScale write the taps that pushSample
// reads, so the owner must never run them concurrently with pushSample.
class CZeroLatencyFilter
{
public:
    enum class Timing
    {
        InTime,
        Delayed
    };

    // The constructors take CCircuitFilter's, without the convolved length
    // and the first tap, which follow from N, B and the timing. B must be a
    // power of two with 2B - 1 <= N/2.
    CZeroLatencyFilter(CCircuitFilter::ToneStackKind, double bass, double mids, double treble,
                       int32_t fs, int32_t channel, int32_t N, int32_t B,
                       Timing timing = Timing::InTime);
    CZeroLatencyFilter(CCircuitFilter::GainStageKind, double gain, int32_t fs, int32_t channel,
                       int32_t N, int32_t B, Timing timing = Timing::InTime);
    CZeroLatencyFilter(CCircuitFilter::InputStageKind, int32_t fs, int32_t channel, int32_t N,
                       int32_t B, Timing timing = Timing::InTime);
    CZeroLatencyFilter(CCircuitFilter::InterStageKind, int32_t fs, int32_t channel, int32_t N,
                       int32_t B, Timing timing = Timing::InTime);
    CZeroLatencyFilter(CCircuitFilter::VolumeStageKind, double volume, int32_t fs, int32_t channel,
                       int32_t N, int32_t B, Timing timing = Timing::InTime);

    CZeroLatencyFilter(const CZeroLatencyFilter&) = delete;
    CZeroLatencyFilter& operator=(const CZeroLatencyFilter&) = delete;

    // Streaming: feed input number t, then getOutput() is the output for t.
    void pushSample(double x)
    {
        tail.pushSample(x);
        if (headLength == 0)
            return;
        addToPending(x);
        headOutput = pending[oldest] + pending[oldest + pendingLength];
        pending[oldest] = 0.0;
        pending[oldest + pendingLength] = 0.0;
        oldest = oldest + 1 == pendingLength ? 0 : oldest + 1;
    }
    double getOutput() const { return headOutput + tail.getOutput(); }

    // As CCircuitFilter's, over all taps.
    void setDecay(double rate, int32_t fs);
    void setOutputScale(double scale);
    void applyTaps();
    void designToneStack(int32_t type, int32_t guitarType, double mids, double slopeShift,
                         int32_t fs);
    void designGainStage(int32_t model, int32_t guitarType, int32_t gainFilterType, double gain,
                         int32_t fs);
    void designInputStage(int32_t model, int32_t guitarType, int32_t fs);
    void designInterStage(int32_t model, int32_t guitarType, int32_t fs);
    void designVolumeStage(int32_t model, int32_t guitarType, double volume, int32_t fs);

    // Samples by which the output lags the undelayed convolution.
    int32_t getDelay() const { return delay; }
    // Tap i of the whole filter, 0 <= i < N.
    double getTap(int32_t i) const;
    int32_t getLength() const { return tail.getLength(); }

private:
    // Head length, convolved length of the tail and its first tap.
    struct Layout
    {
        int32_t head;
        int32_t tailLength;
        int32_t tailFirstTap;
        int32_t delay;
    };
    static Layout layout(int32_t N, int32_t B, Timing timing);
    // makeTail(shape) returns the tail engine for the layout.
    template <class MakeTail> CZeroLatencyFilter(const Layout& shape, MakeTail makeTail);
    // Head taps from the tail's impulse response, window and scale.
    void updateHead();
    // pending[oldest + k] += headTaps[k] * x over pendingLength entries.
    void addToPending(double x);

    int32_t headLength;
    int32_t pendingLength;
    int32_t delay;
    CCircuitFilter tail;
    // The head taps, then zeros up to pendingLength.
    std::vector<double> headTaps;
    // The head's sums of the next pendingLength outputs, in two halves: the
    // sum for output t + k (k < pendingLength) is kept at oldest + k, which
    // is (t + k) mod pendingLength, in the second half when it wrapped. So
    // adding an input is one contiguous run, and output t is the sum of its
    // entries in both halves at oldest.
    std::vector<double> pending;
    int32_t oldest = 0;
    double headOutput = 0.0;
    std::vector<double> headWindow;
    double outputScale = 1.0;
};
