// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dsp/blocktransform.h"
#include "dsp/circuitfilter.h"

#include <complex>
#include <cstdint>
#include <vector>

// A circuit filter without delay: the output for input number t is the
// convolution of the inputs up to and including t with the taps, given right
// after that input.
//
// The taps (every design leaves those from N/2 on at zero) are cut into
// P = N/(2B) partitions of B. The inputs go in blocks of B, each transformed
// once with B zeros after it; its spectrum times a partition's is the block
// convolved with the partition, 2B - 1 samples that land on two output
// blocks (overlap-add). So output block n is the first half of the spectrum
// Y(n) = sum_p X(n - p) H(p) back in the time domain plus the second half of
// Y(n - 1)'s. Both halves come from one inverse transform: the second half of
// a transform is the first half of the same spectrum with bin k times
// (-1)^k. The input spectra of the last P blocks are kept for the sums.
//
// Given a whole block at once (processBlock on a block boundary), the block
// is transformed and its outputs read off the sum: two transforms and P
// products per block, nothing done per sample. Fed sample by sample, or over
// part of a block, the sum without the block's own term is read at the
// block's start; what the block's own inputs give it through the first
// partition is summed directly (at most B taps), and the block's own term
// joins the sum, for the next block's second half, once it is complete.
//
// Tap changes: every input is convolved, for its whole response, with the
// taps in force when its block began. So a change takes effect at the next
// block boundary, and over that block the inputs cross-fade from the old taps to
// the new: input m of the block goes (B - 1 - m)/B through the old and
// (m + 1)/B through the new, so the last one is wholly new. The output
// therefore glides to the new filter over a block instead of jumping, and
// after N/2 + 2B - 3 samples (1149 at N = 2048, B = 64) it is the
// convolution with the new taps alone. At that boundary, what the blocks
// under the old taps, and the old share of the cross-fading block, owe the
// coming output blocks is formed once, into one spectrum per output block,
// and the partition spectra are formed again, once however many changes
// came in between. The sums then take only the inputs under the new taps.
//
// Built with Timing::Delayed the filter is CCircuitFilter's partitioned
// engine alone, over all N taps: it delays by 2B - 1 as that engine does,
// which is the chain's reference timing.
//
// Real-time rule: everything is allocated, and the transforms are planned, in
// the constructor; pushSample and processBlock never allocate, lock, block or
// call into the system. The design operations, setDecay and setOutputScale
// write the taps that the stream reads, so the owner must never run them
// concurrently with pushSample or processBlock.
class CZeroLatencyFilter
{
public:
    enum class Timing
    {
        InTime,
        Delayed
    };

    // The constructors take CCircuitFilter's, without the convolved length
    // and the first tap, which follow from N, B and the timing. N and B must
    // be powers of two with 32 <= B <= N/2.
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
    void pushSample(double x);
    double getOutput() const { return output; }

    // The same over a run: output[m] is what getOutput() gives after
    // pushSample(input[m]), m = 0 .. count - 1, to rounding. Whole blocks on
    // the block grid go through the transforms alone; runs and single
    // samples mix freely. input and output may be the same array.
    void processBlock(const double* input, double* output, int32_t count);

    // processBlock in place on two filters at once, left's on l and right's
    // on r. While they take their inputs on the same block grid under the
    // same taps (as the two channels of a stage do), each whole block's sum
    // reads the partition spectra once for both. Otherwise, and in the
    // Delayed timing, it is processBlock on each.
    static void processPair(CZeroLatencyFilter& left, CZeroLatencyFilter& right, double* l,
                            double* r, int32_t count);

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
    // Tap i of the whole filter as designed last, 0 <= i < N.
    double getTap(int32_t i) const { return design.getTaps()[i]; }
    int32_t getLength() const { return design.getLength(); }

private:
    // makeDesign(L) returns the design holder for convolved length L.
    template <class MakeDesign>
    CZeroLatencyFilter(int32_t N, int32_t B, Timing timing, MakeDesign makeDesign);

    // Called after every write of the taps.
    void tapsChanged();
    // Starts a block: takes the taps changed since the last one.
    void beginBlock();
    // What the blocks under the old taps owe the coming output blocks.
    void settleOldBlocks();
    // What the old share of the cross-fading block, whose inputs frame
    // holds, owes the output blocks from the current one on; once the
    // block's outputs are given, from the next one on, and its first
    // partition's second half joins the current sum.
    void settleFadingBlock(bool outputsGiven);
    // Stores input x of the current block at position, split between the
    // lines as the cross-fade does.
    void takeInput(int32_t position, double x);
    // The partition spectra and the first partition's taps from the design.
    void takeTaps();
    // The current block's input spectrum, from frame.
    void transformBlock();
    // spectrum (bins 0 .. B) into a stored spectrum.
    void storeSpectrum(double* to) const;
    // The slot of the block count blocks before the current one.
    int32_t blocksBack(int32_t count) const;
    // A whole block of inputs x into its input spectrum (and, cross-fading,
    // the old share into the owed spectra).
    void takeWholeBlock(const double* x);
    // The input spectra of the current block's sum into termInputs; returns
    // their count.
    int32_t gatherTerms(bool withOwnTerm);
    // The current block's sum, with or without its own term, and its outputs
    // but for its own inputs' direct share into blockOutput.
    void readSum(bool withOwnTerm);
    // The outputs from sumNow, once it holds the sum.
    void readOutputs(bool withOwnTerm);
    // The half spectrum of the current block's outputs, from sumNow and
    // sumBefore, into spectrum; the owed spectrum it took is cleared.
    void spectrumOfOutputs(bool withOwnTerm);
    // A whole block of each of two filters, neither cross-fading, into their
    // input spectra through one complex transform.
    static void transformPair(CZeroLatencyFilter& left, CZeroLatencyFilter& right, const double* l,
                              const double* r);
    // Both filters' outputs of a whole block, once their sumNow holds their
    // sums with their own terms, through one complex inverse transform, into
    // l and r; then endBlock on both.
    static void readPairOutputs(CZeroLatencyFilter& left, CZeroLatencyFilter& right, double* l,
                                double* r);
    // Whether this filter's current block's sum takes the same partitions
    // and as many terms as other's.
    bool sumsLike(const CZeroLatencyFilter& other);
    // The current block, now complete, into the sums, then endBlock.
    void completeBlock();
    // Moves on to the next block.
    void endBlock();
    double* slot(std::vector<double>& spectra, int32_t index);
    Timing timing;
    int32_t delay;
    // Holds the design; with Timing::Delayed it is the engine too.
    CCircuitFilter design;

    int32_t B = 0;
    int32_t P = 0;
    // Doubles per stored spectrum: B real parts, B imaginary parts, the
    // Nyquist bin's real part and padding to a whole vector.
    int32_t stride = 0;
    CBlockTransform transform;
    // Partition spectra of the taps in force, P of stride doubles, and of
    // the taps before them while a block cross-fades.
    std::vector<double> partitions;
    std::vector<double> oldPartitions;
    // How many times taps were taken; none yet means nothing to fade from.
    uint64_t tapsTakenCount = 0;
    // Whether the current block cross-fades.
    bool fading = false;
    // The last comparison of the partitions with another filter's, and the
    // two filters' tapsTakenCount then.
    struct Likeness
    {
        const CZeroLatencyFilter* other = nullptr;
        uint64_t mine = 0;
        uint64_t theirs = 0;
        bool same = false;
    };
    Likeness likeness;
    // The new taps' share of input m of a cross-fading block.
    std::vector<double> fadeIn;
    // Input spectra of the current block and the P - 1 before it, and what
    // blocks under earlier taps owe the current output block and the P - 1
    // after it, each at its block number modulo P.
    std::vector<double> inputSpectra;
    std::vector<double> owed;
    int32_t current = 0;
    // Blocks taken under the taps in force before the current one, up to P.
    int32_t blocksUnderTaps = 0;
    // The current block's sum and the one before it.
    std::vector<double> sumNow;
    std::vector<double> sumBefore;
    bool ownTermIncluded = false;
    // The input spectrum of each term of the sum.
    std::vector<const double*> termInputs;
    // The first partition's taps in order and in reverse order, and the
    // same of the taps before them.
    std::vector<double> firstTaps;
    std::vector<double> reversedFirstTaps;
    std::vector<double> oldFirstTaps;
    std::vector<double> oldReversedFirstTaps;
    // kLead zeros, then the current block's inputs so far, then room for
    // the vector loops to read past them; while the block cross-fades, the
    // new taps' share of them, and the old taps' share in fadingLine.
    std::vector<double> line;
    std::vector<double> fadingLine;
    // Inputs of the current block taken so far.
    int32_t pos = 0;
    bool pendingTaps = true;
    // Whether blockOutput holds the current block's outputs from the sum.
    bool sumRead = false;
    std::vector<double> blockOutput;
    double output = 0.0;
    // The old taps' share of a cross-fading block's spectrum.
    std::vector<double> fadingSpectrum;
    // Transform scratch: a block and B zeros, the spectrum, and the inverse
    // transform's output.
    CTransformArray<double> frame;
    CTransformArray<std::complex<double>> spectrum;
    CTransformArray<double> inverseFrame;
    // Two blocks as one complex signal, B zeros after them, and its
    // spectrum, for processPair.
    CTransformArray<std::complex<double>> pairFrame;
    CTransformArray<std::complex<double>> pairSpectrum;
    std::vector<double> firstPartitionOutput;
};
