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
// Tap changes: new head taps apply to new inputs only, as in a transposed
// FIR, so a change moves through the head within 2B - 1 samples instead of
// stepping the output at once. The head is a direct-form FIR with the
// current taps; a change adds, to the next 2B - 2 outputs, what the inputs
// before it still owe under the old taps: sum over k > m of (old[k] -
// new[k]) * x[c + m - k] for output c + m. The tail hands new taps over
// partition by partition as CCircuitFilter does; after its hand-over time
// the output is the convolution with the new taps alone.
//
// In the effect's chain each filter waits for the stage before it, so the
// time from an input to its output counts, not only the work: all of the
// head's sum but tap 0 times the input is formed one sample ahead, and an
// input only passes one multiply-add on its way through the head.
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
        headOutput = headTap0 * x + ahead;
        // Output t + 1's head but tap 0: tap 1 on this input, taps 2 and up
        // on the run of earlier inputs ending at the last one.
        const int32_t next = newest + 1 == historyLength ? 0 : newest + 1;
        ahead = headTap1 * x + headDot(&history[newest]) + correction[next];
        correction[next] = 0.0;
        history[newest] = x;
        history[newest + historyLength] = x;
        newest = next;
    }
    double getOutput() const { return headOutput + tail.getOutput(); }

    // The same over a run: output[m] is what getOutput() gives after
    // pushSample(input[m]), m = 0 .. count - 1, to rounding. The head is one
    // FIR over the run, vectorised across outputs. Runs and single samples
    // mix freely; taps changed between them are handed over as for single
    // samples. input and output may be the same array.
    void processBlock(const double* input, double* output, int32_t count);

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
    // Head length, convolved length of the tail, its first tap and the
    // output's delay.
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
    // Head taps from the tail's impulse response, window and scale; when
    // they change, the correction for the inputs already taken.
    void updateHead();
    // sum_j window[j] * laterTaps[j] over historyLength entries.
    double headDot(const double* window) const;

    int32_t headLength;
    int32_t historyLength;
    int32_t delay;
    CCircuitFilter tail;
    // Head taps 0 and 1, and taps 2 .. 2B - 2 in reverse order behind zeros,
    // lined up with the oldest-to-newest run of the last historyLength
    // inputs before the newest: laterTaps[j] = tap historyLength + 1 - j.
    double headTap0 = 0.0;
    double headTap1 = 0.0;
    std::vector<double> laterTaps;
    // The last historyLength inputs, twice over so that the run ending at the
    // newest is contiguous: input t sits at t mod historyLength and
    // historyLength further; newest is where the next one goes.
    std::vector<double> history;
    int32_t newest = 0;
    // The head's output for the next input, but tap 0's term.
    double ahead = 0.0;
    // What earlier inputs owe output t under head taps changed since, at
    // t mod historyLength.
    std::vector<double> correction;
    // Outputs ahead that processBlock must still look up corrections for;
    // pushSample takes each as it comes.
    int32_t correctionsDue = 0;
    // The head taps in order, zeros after them up to historyLength, and old
    // minus new ones of a change.
    std::vector<double> headTaps;
    std::vector<double> tapChange;
    double headOutput = 0.0;
    // processBlock's working line: the last historyLength inputs before the
    // run, then the run (at most kRunLength) and room for the vector tail;
    // and the head's outputs over the run.
    std::vector<double> runLine;
    std::vector<double> runHead;
    std::vector<double> headWindow;
    double outputScale = 1.0;
};
