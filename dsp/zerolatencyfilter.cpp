// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/zerolatencyfilter.h"
#include "dsp/cpudispatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

size_t at(int32_t i)
{
    return static_cast<size_t>(i);
}

// The head's history and the block FIR's runs are whole numbers of
// kVectorStep doubles, which every vector width below divides.
constexpr int32_t kVectorStep = 32;
// The longest run processBlock forms at once; longer ones go in pieces.
constexpr int32_t kRunLength = 128;

// Doubles per vector in the loops below, fixed per instruction set: a vector
// type wider than the registers is split into memory round trips and runs
// many times slower than plain code.
template <int Lanes> struct VectorOf
{
    typedef double type __attribute__((vector_size(Lanes * sizeof(double))));
};
template <int Lanes> using Vector = typename VectorOf<Lanes>::type;

// sum_j a[j] * b[j] over count entries, count a multiple of kVectorStep. Two
// sets of sums keep the additions from waiting on each other.
template <int Lanes>
inline __attribute__((always_inline)) double dotProductOf(const double* __restrict a,
                                                          const double* __restrict b, int32_t count)
{
    Vector<Lanes> sums[2] = {};
    for (int32_t j = 0; j < count; j += 2 * Lanes)
        for (int32_t k = 0; k < 2; ++k)
        {
            Vector<Lanes> x, y;
            std::memcpy(&x, a + j + k * Lanes, sizeof x);
            std::memcpy(&y, b + j + k * Lanes, sizeof y);
            sums[k] += x * y;
        }
    const Vector<Lanes> s = sums[0] + sums[1];
    double total = 0.0;
    for (int32_t k = 0; k < Lanes; ++k)
        total += s[k];
    return total;
}

// out[m] = sum_k taps[k] * line[m - k] for m = 0 .. count - 1, count a
// multiple of kVectorStep and tapCount of 8; line[-(tapCount - 1)] onwards
// must be readable.
// Each tap is broadcast and multiplied into runs of consecutive inputs, so
// every output is a plain sum in its own vector lane, with no horizontal
// sums; Sums vectors of outputs stay in registers while the taps go by.
template <int Lanes, int Sums>
inline __attribute__((always_inline)) void
blockFirOf(const double* __restrict line, const double* __restrict taps, int32_t tapCount,
           double* __restrict out, int32_t count)
{
    for (int32_t m = 0; m < count; m += Sums * Lanes)
    {
        Vector<Lanes> sums[Sums] = {};
        for (int32_t k = 0; k < tapCount; ++k)
        {
            const double tap = taps[k];
            for (int32_t v = 0; v < Sums; ++v)
            {
                Vector<Lanes> x;
                std::memcpy(&x, line + m + v * Lanes - k, sizeof x);
                sums[v] += tap * x;
            }
        }
        std::memcpy(out + m, sums, sizeof sums);
    }
}

// The same sums, for 512-bit vectors. Their loads mostly straddle cache lines,
// which makes them the limit: but tap r + Lanes j on output vector v reads
// the inputs tap r reads on vector v - j. So the taps go by in Lanes sets of
// residues r, and within a set each tap loads one new vector and shifts the
// rest down. tapCount must be a multiple of Lanes.
template <int Lanes, int Sums>
inline __attribute__((always_inline)) void
slidingBlockFirOf(const double* __restrict line, const double* __restrict taps, int32_t tapCount,
                  double* __restrict out, int32_t count)
{
    const int32_t perResidue = tapCount / Lanes;
    for (int32_t m = 0; m < count; m += Sums * Lanes)
    {
        Vector<Lanes> sums[Sums] = {};
        for (int32_t r = 0; r < Lanes; ++r)
        {
            const double* inputs = line + m - r;
            Vector<Lanes> window[Sums];
            for (int32_t v = 0; v < Sums; ++v)
                std::memcpy(&window[v], inputs + v * Lanes, sizeof window[v]);
            for (int32_t j = 0;;)
            {
                const double tap = taps[r + j * Lanes];
                for (int32_t v = 0; v < Sums; ++v)
                    sums[v] += tap * window[v];
                if (++j == perResidue)
                    break;
                for (int32_t v = Sums - 1; v > 0; --v)
                    window[v] = window[v - 1];
                std::memcpy(&window[0], inputs - j * Lanes, sizeof window[0]);
            }
        }
        std::memcpy(out + m, sums, sizeof sums);
    }
}

// One version each for AVX-512, AVX2 with FMA and plain x86-64, with the
// vector width of each, chosen at load time.
#if ORVEX_DISPATCH_VERSIONS
ORVEX_VERSION_AVX512
double dotProduct(const double* a, const double* b, int32_t count)
{
    return dotProductOf<8>(a, b, count);
}
ORVEX_VERSION_AVX512
void blockFir(const double* line, const double* taps, int32_t tapCount, double* out, int32_t count)
{
    slidingBlockFirOf<8, 4>(line, taps, tapCount, out, count);
}
ORVEX_VERSION_AVX2
double dotProduct(const double* a, const double* b, int32_t count)
{
    return dotProductOf<4>(a, b, count);
}
ORVEX_VERSION_AVX2
void blockFir(const double* line, const double* taps, int32_t tapCount, double* out, int32_t count)
{
    blockFirOf<4, 8>(line, taps, tapCount, out, count);
}
#endif
ORVEX_VERSION_DEFAULT
double dotProduct(const double* a, const double* b, int32_t count)
{
    return dotProductOf<2>(a, b, count);
}
ORVEX_VERSION_DEFAULT
void blockFir(const double* line, const double* taps, int32_t tapCount, double* out, int32_t count)
{
    blockFirOf<2, 8>(line, taps, tapCount, out, count);
}

int32_t roundUpToVectors(int32_t n)
{
    return (n + kVectorStep - 1) / kVectorStep * kVectorStep;
}

} // namespace

CZeroLatencyFilter::Layout CZeroLatencyFilter::layout(int32_t N, int32_t B, Timing timing)
{
    if (timing == Timing::Delayed)
        return {0, N, 0, 2 * B - 1};
    return {2 * B - 1, N / 2, 2 * B - 1, 0};
}

template <class MakeTail>
CZeroLatencyFilter::CZeroLatencyFilter(const Layout& shape, MakeTail makeTail)
    : headLength(shape.head), historyLength(roundUpToVectors(shape.head)), delay(shape.delay),
      tail(makeTail(shape)), laterTaps(at(historyLength)), history(at(2 * historyLength)),
      correction(at(historyLength)), headTaps(at(historyLength)), tapChange(at(shape.head)),
      runLine(at(historyLength + kRunLength)), runHead(at(kRunLength)), headWindow(at(shape.head))
{
    updateHead();
}

CZeroLatencyFilter::CZeroLatencyFilter(CCircuitFilter::ToneStackKind kind, double bass, double mids,
                                       double treble, int32_t fs, int32_t channel, int32_t N,
                                       int32_t B, Timing timing)
    : CZeroLatencyFilter(layout(N, B, timing),
                         [&](const Layout& s)
                         {
                             return CCircuitFilter(kind, bass, mids, treble, fs, channel, N,
                                                   s.tailLength, B, s.tailFirstTap);
                         })
{
}

CZeroLatencyFilter::CZeroLatencyFilter(CCircuitFilter::GainStageKind kind, double gain, int32_t fs,
                                       int32_t channel, int32_t N, int32_t B, Timing timing)
    : CZeroLatencyFilter(
          layout(N, B, timing), [&](const Layout& s)
          { return CCircuitFilter(kind, gain, fs, channel, N, s.tailLength, B, s.tailFirstTap); })
{
}

CZeroLatencyFilter::CZeroLatencyFilter(CCircuitFilter::InputStageKind kind, int32_t fs,
                                       int32_t channel, int32_t N, int32_t B, Timing timing)
    : CZeroLatencyFilter(
          layout(N, B, timing), [&](const Layout& s)
          { return CCircuitFilter(kind, fs, channel, N, s.tailLength, B, s.tailFirstTap); })
{
}

CZeroLatencyFilter::CZeroLatencyFilter(CCircuitFilter::InterStageKind kind, int32_t fs,
                                       int32_t channel, int32_t N, int32_t B, Timing timing)
    : CZeroLatencyFilter(
          layout(N, B, timing), [&](const Layout& s)
          { return CCircuitFilter(kind, fs, channel, N, s.tailLength, B, s.tailFirstTap); })
{
}

CZeroLatencyFilter::CZeroLatencyFilter(CCircuitFilter::VolumeStageKind kind, double volume,
                                       int32_t fs, int32_t channel, int32_t N, int32_t B,
                                       Timing timing)
    : CZeroLatencyFilter(
          layout(N, B, timing), [&](const Layout& s)
          { return CCircuitFilter(kind, volume, fs, channel, N, s.tailLength, B, s.tailFirstTap); })
{
}

double CZeroLatencyFilter::headDot(const double* window) const
{
    return dotProduct(window, laterTaps.data(), historyLength);
}

void CZeroLatencyFilter::processBlock(const double* input, double* output, int32_t count)
{
    if (headLength == 0)
    {
        for (int32_t m = 0; m < count; ++m)
        {
            tail.pushSample(input[m]);
            output[m] = tail.getOutput();
        }
        return;
    }
    for (int32_t start = 0; start < count; start += kRunLength)
    {
        const int32_t length = std::min(kRunLength, count - start);
        const double* x = input + start;
        double* y = output + start;

        // The line: the inputs before the run, oldest first, then the run.
        // Entries past the run are only read by outputs that are dropped.
        double* line = runLine.data();
        std::memcpy(line, &history[at(newest)], at(historyLength) * sizeof(double));
        std::memcpy(line + historyLength, x, at(length) * sizeof(double));
        blockFir(line + historyLength, headTaps.data(), historyLength, runHead.data(),
                 roundUpToVectors(length));

        // The first output keeps what was formed ahead for it, under the taps
        // then; later ones take what earlier inputs owe under changed taps.
        runHead[0] = headTap0 * x[0] + ahead;
        if (correctionsDue > 0)
        {
            for (int32_t m = 1, slot = newest + 1; m < length; ++m, ++slot)
            {
                if (slot == historyLength)
                    slot = 0;
                runHead[at(m)] += correction[at(slot)];
                correction[at(slot)] = 0.0;
            }
            correctionsDue -= length;
        }
        for (int32_t m = 0; m < length; ++m)
        {
            tail.pushSample(x[m]);
            y[m] = runHead[at(m)] + tail.getOutput();
        }
        headOutput = runHead[at(length - 1)];

        // The state pushSample leaves: the next output's head but tap 0
        // formed ahead, and the last inputs in the history, taken from the
        // line as output may be input.
        const int32_t next = (newest + length) % historyLength;
        ahead = headTap1 * line[historyLength + length - 1] + headDot(line + length - 1) +
                correction[at(next)];
        correction[at(next)] = 0.0;
        const int32_t kept = std::min(length, historyLength);
        const double* latest = line + historyLength + length - kept;
        const int32_t first = (newest + length - kept) % historyLength;
        const int32_t beforeWrap = std::min(kept, historyLength - first);
        for (double* copy : {&history[0], &history[at(historyLength)]})
        {
            std::memcpy(copy + first, latest, at(beforeWrap) * sizeof(double));
            std::memcpy(copy, latest + beforeWrap, at(kept - beforeWrap) * sizeof(double));
        }
        newest = next;
    }
}

void CZeroLatencyFilter::updateHead()
{
    const CImpulseBuffer& impulse = tail.getImpulse();
    bool changed = false;
    for (int32_t i = 0; i < headLength; ++i)
    {
        const double next = headWindow[at(i)] * outputScale * impulse[i];
        tapChange[at(i)] = headTaps[at(i)] - next;
        changed = changed || headTaps[at(i)] != next;
        headTaps[at(i)] = next;
    }
    if (!changed)
        return;
    headTap0 = headTaps[0];
    headTap1 = headTaps[1];
    for (int32_t k = 2; k < headLength; ++k)
        laterTaps[at(historyLength + 1 - k)] = headTaps[at(k)];

    // The next output (c, the next input) was formed ahead under the old
    // taps but for tap 0, which is just what the inputs before c owe it.
    // Output c + m, m >= 1, owes sum over k > m of tapChange[k] *
    // x[c + m - k]; x[c - 1 - j] is history[last + historyLength - j].
    const int32_t last = newest == 0 ? historyLength - 1 : newest - 1;
    const double* recent = &history[at(last + historyLength)];
    for (int32_t m = 1; m + 1 < headLength; ++m)
    {
        double owed = 0.0;
        for (int32_t k = m + 1; k < headLength; ++k)
            owed += tapChange[at(k)] * recent[m + 1 - k];
        correction[at((newest + m) % historyLength)] += owed;
    }
    correctionsDue = headLength;
}

double CZeroLatencyFilter::getTap(int32_t i) const
{
    return i < headLength ? headTaps[at(i)] : tail.getTaps()[i];
}

void CZeroLatencyFilter::setDecay(double rate, int32_t fs)
{
    for (int32_t i = 0; i < headLength; ++i)
        headWindow[at(i)] = std::exp(-(static_cast<double>(i) * rate) / static_cast<double>(fs));
    tail.setDecay(rate, fs);
    updateHead();
}

void CZeroLatencyFilter::setOutputScale(double scale)
{
    outputScale = scale;
    tail.setOutputScale(scale);
    updateHead();
}

void CZeroLatencyFilter::applyTaps()
{
    tail.applyTaps();
    updateHead();
}

void CZeroLatencyFilter::designToneStack(int32_t type, int32_t guitarType, double mids,
                                         double slopeShift, int32_t fs)
{
    tail.designToneStack(type, guitarType, mids, slopeShift, fs);
    updateHead();
}

void CZeroLatencyFilter::designGainStage(int32_t model, int32_t guitarType, int32_t gainFilterType,
                                         double gain, int32_t fs)
{
    tail.designGainStage(model, guitarType, gainFilterType, gain, fs);
    updateHead();
}

void CZeroLatencyFilter::designInputStage(int32_t model, int32_t guitarType, int32_t fs)
{
    tail.designInputStage(model, guitarType, fs);
    updateHead();
}

void CZeroLatencyFilter::designInterStage(int32_t model, int32_t guitarType, int32_t fs)
{
    tail.designInterStage(model, guitarType, fs);
    updateHead();
}

void CZeroLatencyFilter::designVolumeStage(int32_t model, int32_t guitarType, double volume,
                                           int32_t fs)
{
    tail.designVolumeStage(model, guitarType, volume, fs);
    updateHead();
}
