// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/zerolatencyfilter.h"
#include "dsp/cpudispatch.h"

#include <algorithm>
#include <cstring>

using Complex = std::complex<double>;

namespace
{

size_t at(int32_t i)
{
    return static_cast<size_t>(i);
}

// The dot product's step: two vectors of the widest width.
constexpr int32_t kDotStep = 16;

// Outputs the first-partition loop forms at once; it reads up to that many
// inputs before the block, which the line keeps as zeros.
constexpr int32_t kOutputGroup = 32;

// Doubles per vector in the loops below, fixed per instruction set: a vector
// type wider than the registers is split into memory round trips and runs
// many times slower than plain code.
template <int Lanes> struct VectorOf
{
    typedef double type __attribute__((vector_size(Lanes * sizeof(double))));
};
template <int Lanes> using Vector = typename VectorOf<Lanes>::type;

// Unaligned vector access. The vector goes by reference: passing it by
// value would tie the helpers' calling convention to one instruction set.
template <class V> inline __attribute__((always_inline)) void load(V& v, const double* p)
{
    std::memcpy(&v, p, sizeof v);
}

template <class V> inline __attribute__((always_inline)) void store(double* p, const V& v)
{
    std::memcpy(p, &v, sizeof v);
}

// sum_j a[j] * b[j] over count entries, count a multiple of kDotStep. Two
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
            load(x, a + j + k * Lanes);
            load(y, b + j + k * Lanes);
            sums[k] += x * y;
        }
    const Vector<Lanes> s = sums[0] + sums[1];
    double total = 0.0;
    for (int32_t k = 0; k < Lanes; ++k)
        total += s[k];
    return total;
}

// Spectrum (first + p) mod slots of accumulators += x * partition p, bin by
// bin, for p = 0 .. count - 1; spectra as stored: B real parts, B imaginary parts, the Nyquist bin.
// The DC bin's imaginary parts are zero, so the complex product leaves it real.
template <int Lanes>
inline __attribute__((always_inline)) void
multiplyInOf(const double* __restrict x, const double* __restrict partitions, double* accumulators,
             int32_t stride, int32_t B, int32_t first, int32_t slots, int32_t count)
{
    for (int32_t p = 0, slot = first; p < count; ++p, slot = slot + 1 == slots ? 0 : slot + 1)
    {
        const double* h = partitions + at(p) * at(stride);
        double* __restrict a = accumulators + at(slot) * at(stride);
        for (int32_t k = 0; k < B; k += Lanes)
        {
            Vector<Lanes> xRe, xIm, hRe, hIm, aRe, aIm;
            load(xRe, x + k);
            load(xIm, x + B + k);
            load(hRe, h + k);
            load(hIm, h + B + k);
            load(aRe, a + k);
            load(aIm, a + B + k);
            store(a + k, aRe + xRe * hRe - xIm * hIm);
            store(a + B + k, aIm + xRe * hIm + xIm * hRe);
        }
        a[2 * B] += x[2 * B] * h[2 * B];
    }
}

// y = owed + sum_p x(p) * partition p over p = first .. first + count - 1,
// x(p) the input spectrum of the block p blocks back. The sums of a run of
// Vectors vectors of bins stay in registers while the terms go by, so each
// term's spectra are read once, front to back.
template <int Lanes, int Vectors>
inline __attribute__((always_inline)) void
sumProductsOf(const double* const* __restrict x, const double* __restrict partitions,
              const double* __restrict owed, double* __restrict y, int32_t stride, int32_t B,
              int32_t first, int32_t count)
{
    const double* h0 = partitions + at(first) * at(stride);
    for (int32_t k = 0; k < B; k += Vectors * Lanes)
    {
        Vector<Lanes> re[Vectors], im[Vectors];
        for (int32_t v = 0; v < Vectors; ++v)
        {
            load(re[v], owed + k + v * Lanes);
            load(im[v], owed + B + k + v * Lanes);
        }
        const double* h = h0;
        for (int32_t p = 0; p < count; ++p, h += stride)
            for (int32_t v = 0; v < Vectors; ++v)
            {
                Vector<Lanes> xRe, xIm, hRe, hIm;
                load(xRe, x[p] + k + v * Lanes);
                load(xIm, x[p] + B + k + v * Lanes);
                load(hRe, h + k + v * Lanes);
                load(hIm, h + B + k + v * Lanes);
                re[v] += xRe * hRe;
                re[v] -= xIm * hIm;
                im[v] += xRe * hIm;
                im[v] += xIm * hRe;
            }
        for (int32_t v = 0; v < Vectors; ++v)
        {
            store(y + k + v * Lanes, re[v]);
            store(y + B + k + v * Lanes, im[v]);
        }
    }
    double nyquist = owed[2 * B];
    for (int32_t p = 0; p < count; ++p)
        nyquist += x[p][2 * B] * h0[at(p) * at(stride) + at(2 * B)];
    y[2 * B] = nyquist;
}

// The same sums for two filters with the same partitions, each partition
// read once for both.
template <int Lanes, int Vectors>
inline __attribute__((always_inline)) void
sumPairProductsOf(const double* const* __restrict xa, const double* const* __restrict xb,
                  const double* __restrict partitions, const double* __restrict owedA,
                  const double* __restrict owedB, double* __restrict ya, double* __restrict yb,
                  int32_t stride, int32_t B, int32_t first, int32_t count)
{
    const double* h0 = partitions + at(first) * at(stride);
    for (int32_t k = 0; k < B; k += Vectors * Lanes)
    {
        Vector<Lanes> reA[Vectors], imA[Vectors], reB[Vectors], imB[Vectors];
        for (int32_t v = 0; v < Vectors; ++v)
        {
            load(reA[v], owedA + k + v * Lanes);
            load(imA[v], owedA + B + k + v * Lanes);
            load(reB[v], owedB + k + v * Lanes);
            load(imB[v], owedB + B + k + v * Lanes);
        }
        const double* h = h0;
        for (int32_t p = 0; p < count; ++p, h += stride)
            for (int32_t v = 0; v < Vectors; ++v)
            {
                Vector<Lanes> hRe, hIm, xRe, xIm;
                load(hRe, h + k + v * Lanes);
                load(hIm, h + B + k + v * Lanes);
                load(xRe, xa[p] + k + v * Lanes);
                load(xIm, xa[p] + B + k + v * Lanes);
                reA[v] += xRe * hRe;
                reA[v] -= xIm * hIm;
                imA[v] += xRe * hIm;
                imA[v] += xIm * hRe;
                load(xRe, xb[p] + k + v * Lanes);
                load(xIm, xb[p] + B + k + v * Lanes);
                reB[v] += xRe * hRe;
                reB[v] -= xIm * hIm;
                imB[v] += xRe * hIm;
                imB[v] += xIm * hRe;
            }
        for (int32_t v = 0; v < Vectors; ++v)
        {
            store(ya + k + v * Lanes, reA[v]);
            store(ya + B + k + v * Lanes, imA[v]);
            store(yb + k + v * Lanes, reB[v]);
            store(yb + B + k + v * Lanes, imB[v]);
        }
    }
    double nyquistA = owedA[2 * B];
    double nyquistB = owedB[2 * B];
    for (int32_t p = 0; p < count; ++p)
    {
        const double h = h0[at(p) * at(stride) + at(2 * B)];
        nyquistA += xa[p][2 * B] * h;
        nyquistB += xb[p][2 * B] * h;
    }
    ya[2 * B] = nyquistA;
    yb[2 * B] = nyquistB;
}

// interleaved = now + before with bin k of before times (-1)^k, as complex
// values; spectra as stored, bins 0 .. B - 1. A plain loop the compiler
// vectorises for each instruction set.
ORVEX_DISPATCH_AVX512_AVX2
void combine(const double* __restrict now, const double* __restrict before,
             double* __restrict interleaved, int32_t B)
{
    for (int32_t k = 0; k < B; k += 2)
    {
        interleaved[2 * k] = now[k] + before[k];
        interleaved[2 * k + 1] = now[B + k] + before[B + k];
        interleaved[2 * k + 2] = now[k + 1] - before[k + 1];
        interleaved[2 * k + 3] = now[B + k + 1] - before[B + k + 1];
    }
}

// out[m] = sum_k taps[k] * line[m - k] for m = 0 .. count - 1, count a
// multiple of kOutputGroup, over the taps k < B that reach inputs of the
// block: line[m - k] is input first + m - k of the block, zero before it.
// Each tap is broadcast and multiplied into runs of consecutive inputs, so
// every output is a plain sum in its own vector lane; the group's sums stay
// in registers while the taps go by.
template <int Lanes>
inline __attribute__((always_inline)) void
firstPartitionOf(const double* __restrict line, const double* __restrict taps, int32_t B,
                 int32_t first, double* __restrict out, int32_t count)
{
    constexpr int32_t Sums = kOutputGroup / Lanes;
    for (int32_t m = 0; m < count; m += kOutputGroup)
    {
        const int32_t tapCount = std::min(B, first + m + kOutputGroup);
        Vector<Lanes> sums[Sums] = {};
        for (int32_t k = 0; k < tapCount; ++k)
        {
            const double tap = taps[k];
            for (int32_t v = 0; v < Sums; ++v)
            {
                Vector<Lanes> inputs;
                load(inputs, line + m + v * Lanes - k);
                sums[v] += tap * inputs;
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
void multiplyIn(const double* x, const double* partitions, double* accumulators, int32_t stride,
                int32_t B, int32_t first, int32_t slots, int32_t count)
{
    multiplyInOf<8>(x, partitions, accumulators, stride, B, first, slots, count);
}
ORVEX_VERSION_AVX512
void sumProducts(const double* const* x, const double* partitions, const double* owed, double* y,
                 int32_t stride, int32_t B, int32_t first, int32_t count)
{
    sumProductsOf<8, 8>(x, partitions, owed, y, stride, B, first, count);
}
ORVEX_VERSION_AVX512
void sumPairProducts(const double* const* xa, const double* const* xb, const double* partitions,
                     const double* owedA, const double* owedB, double* ya, double* yb,
                     int32_t stride, int32_t B, int32_t first, int32_t count)
{
    sumPairProductsOf<8, 4>(xa, xb, partitions, owedA, owedB, ya, yb, stride, B, first, count);
}
ORVEX_VERSION_AVX512
void firstPartition(const double* line, const double* taps, int32_t B, int32_t first, double* out,
                    int32_t count)
{
    firstPartitionOf<8>(line, taps, B, first, out, count);
}
ORVEX_VERSION_AVX2
double dotProduct(const double* a, const double* b, int32_t count)
{
    return dotProductOf<4>(a, b, count);
}
ORVEX_VERSION_AVX2
void multiplyIn(const double* x, const double* partitions, double* accumulators, int32_t stride,
                int32_t B, int32_t first, int32_t slots, int32_t count)
{
    multiplyInOf<4>(x, partitions, accumulators, stride, B, first, slots, count);
}
ORVEX_VERSION_AVX2
void sumProducts(const double* const* x, const double* partitions, const double* owed, double* y,
                 int32_t stride, int32_t B, int32_t first, int32_t count)
{
    sumProductsOf<4, 4>(x, partitions, owed, y, stride, B, first, count);
}
ORVEX_VERSION_AVX2
void sumPairProducts(const double* const* xa, const double* const* xb, const double* partitions,
                     const double* owedA, const double* owedB, double* ya, double* yb,
                     int32_t stride, int32_t B, int32_t first, int32_t count)
{
    sumPairProductsOf<4, 2>(xa, xb, partitions, owedA, owedB, ya, yb, stride, B, first, count);
}
ORVEX_VERSION_AVX2
void firstPartition(const double* line, const double* taps, int32_t B, int32_t first, double* out,
                    int32_t count)
{
    firstPartitionOf<4>(line, taps, B, first, out, count);
}
#endif
ORVEX_VERSION_DEFAULT
double dotProduct(const double* a, const double* b, int32_t count)
{
    return dotProductOf<2>(a, b, count);
}
ORVEX_VERSION_DEFAULT
void multiplyIn(const double* x, const double* partitions, double* accumulators, int32_t stride,
                int32_t B, int32_t first, int32_t slots, int32_t count)
{
    multiplyInOf<2>(x, partitions, accumulators, stride, B, first, slots, count);
}
ORVEX_VERSION_DEFAULT
void sumProducts(const double* const* x, const double* partitions, const double* owed, double* y,
                 int32_t stride, int32_t B, int32_t first, int32_t count)
{
    sumProductsOf<2, 4>(x, partitions, owed, y, stride, B, first, count);
}
ORVEX_VERSION_DEFAULT
void sumPairProducts(const double* const* xa, const double* const* xb, const double* partitions,
                     const double* owedA, const double* owedB, double* ya, double* yb,
                     int32_t stride, int32_t B, int32_t first, int32_t count)
{
    sumPairProductsOf<2, 2>(xa, xb, partitions, owedA, owedB, ya, yb, stride, B, first, count);
}
ORVEX_VERSION_DEFAULT
void firstPartition(const double* line, const double* taps, int32_t B, int32_t first, double* out,
                    int32_t count)
{
    firstPartitionOf<2>(line, taps, B, first, out, count);
}

// Zeros the line keeps before the block's inputs: the first-partition loop
// reads up to B - 1 inputs back, and a whole output group past the first
// output it forms.
int32_t leadOf(int32_t B)
{
    return B + kOutputGroup;
}

} // namespace

template <class MakeDesign>
CZeroLatencyFilter::CZeroLatencyFilter(int32_t N, int32_t B, Timing timing, MakeDesign makeDesign)
    : timing(timing), delay(timing == Timing::Delayed ? 2 * B - 1 : 0),
      design(makeDesign(timing == Timing::Delayed ? N : N / 2)), B(B), P(N / 2 / B),
      stride(2 * B + 8), transform(2 * B), partitions(at(P * stride)),
      oldPartitions(at(P * stride)), fadeIn(at(B)), inputSpectra(at(P * stride)),
      owed(at(P * stride)), sumNow(at(stride)), sumBefore(at(stride)), termInputs(at(P)),
      firstTaps(at(B)), reversedFirstTaps(at(B)), oldFirstTaps(at(B)), oldReversedFirstTaps(at(B)),
      line(at(leadOf(B) + B + kOutputGroup)), fadingLine(at(leadOf(B) + B + kOutputGroup)),
      blockOutput(at(B)), fadingSpectrum(at(stride)), frame(2 * B), spectrum(B + 1),
      inverseFrame(2 * B), pairFrame(2 * B), pairSpectrum(2 * B),
      firstPartitionOutput(at(B + kOutputGroup))
{
    for (int32_t m = 0; m < B; ++m)
        fadeIn[at(m)] = static_cast<double>(m + 1) / static_cast<double>(B);
}

CZeroLatencyFilter::CZeroLatencyFilter(CCircuitFilter::ToneStackKind kind, double bass, double mids,
                                       double treble, int32_t fs, int32_t channel, int32_t N,
                                       int32_t B, Timing timing)
    : CZeroLatencyFilter(
          N, B, timing,
          [&](int32_t L)
          { return CCircuitFilter(kind, bass, mids, treble, fs, channel, N, L, B, 0); })
{
}

CZeroLatencyFilter::CZeroLatencyFilter(CCircuitFilter::GainStageKind kind, double gain, int32_t fs,
                                       int32_t channel, int32_t N, int32_t B, Timing timing)
    : CZeroLatencyFilter(N, B, timing,
                         [&](int32_t L)
                         { return CCircuitFilter(kind, gain, fs, channel, N, L, B, 0); })
{
}

CZeroLatencyFilter::CZeroLatencyFilter(CCircuitFilter::InputStageKind kind, int32_t fs,
                                       int32_t channel, int32_t N, int32_t B, Timing timing)
    : CZeroLatencyFilter(N, B, timing,
                         [&](int32_t L) { return CCircuitFilter(kind, fs, channel, N, L, B, 0); })
{
}

CZeroLatencyFilter::CZeroLatencyFilter(CCircuitFilter::InterStageKind kind, int32_t fs,
                                       int32_t channel, int32_t N, int32_t B, Timing timing)
    : CZeroLatencyFilter(N, B, timing,
                         [&](int32_t L) { return CCircuitFilter(kind, fs, channel, N, L, B, 0); })
{
}

CZeroLatencyFilter::CZeroLatencyFilter(CCircuitFilter::VolumeStageKind kind, double volume,
                                       int32_t fs, int32_t channel, int32_t N, int32_t B,
                                       Timing timing)
    : CZeroLatencyFilter(N, B, timing,
                         [&](int32_t L)
                         { return CCircuitFilter(kind, volume, fs, channel, N, L, B, 0); })
{
}

double* CZeroLatencyFilter::slot(std::vector<double>& spectra, int32_t index)
{
    return &spectra[at(index) * at(stride)];
}

void CZeroLatencyFilter::takeInput(int32_t position, double x)
{
    const size_t entry = at(leadOf(B) + position);
    if (!fading)
    {
        line[entry] = x;
        return;
    }
    const double share = fadeIn[at(position)];
    line[entry] = x * share;
    fadingLine[entry] = x - x * share;
}

void CZeroLatencyFilter::pushSample(double x)
{
    if (timing == Timing::Delayed)
    {
        design.pushSample(x);
        output = design.getOutput();
        return;
    }
    if (pos == 0)
        beginBlock();
    if (!sumRead)
        readSum(false);
    takeInput(pos, x);
    // sum_k taps[k] * input[pos - k], the taps reversed against the run of
    // B inputs ending at this one; only the last pos + 1 are of this block,
    // the rest are zeros, so the sum starts at the whole vectors that reach
    // them.
    const int32_t skipped = (B - 1 - pos) / kDotStep * kDotStep;
    const size_t oldest = at(leadOf(B) + pos - B + 1 + skipped);
    output = blockOutput[at(pos)] +
             dotProduct(&line[oldest], &reversedFirstTaps[at(skipped)], B - skipped);
    if (fading)
        output += dotProduct(&fadingLine[oldest], &oldReversedFirstTaps[at(skipped)], B - skipped);
    if (++pos == B)
        completeBlock();
}

void CZeroLatencyFilter::processBlock(const double* input, double* out, int32_t count)
{
    if (timing == Timing::Delayed)
    {
        for (int32_t m = 0; m < count; ++m)
        {
            design.pushSample(input[m]);
            out[m] = design.getOutput();
        }
        if (count > 0)
            output = out[count - 1];
        return;
    }
    const int32_t lead = leadOf(B);
    for (int32_t done = 0; done < count;)
    {
        if (pos == 0)
            beginBlock();
        const double* x = input + done;
        double* y = out + done;
        if (pos == 0 && count - done >= B)
        {
            // A whole block: its own term joins the sum at once.
            takeWholeBlock(x);
            readSum(true);
            std::copy_n(blockOutput.data(), B, y);
            endBlock();
            done += B;
            continue;
        }
        // Part of a block: the earlier blocks' share from the sum, the
        // block's own inputs through the first partition directly.
        if (!sumRead)
            readSum(false);
        const int32_t length = std::min(count - done, B - pos);
        for (int32_t m = 0; m < length; ++m)
            takeInput(pos + m, x[m]);
        const int32_t groups = (length + kOutputGroup - 1) / kOutputGroup * kOutputGroup;
        firstPartition(&line[at(lead + pos)], firstTaps.data(), B, pos, firstPartitionOutput.data(),
                       groups);
        for (int32_t m = 0; m < length; ++m)
            y[m] = blockOutput[at(pos + m)] + firstPartitionOutput[at(m)];
        if (fading)
        {
            firstPartition(&fadingLine[at(lead + pos)], oldFirstTaps.data(), B, pos,
                           firstPartitionOutput.data(), groups);
            for (int32_t m = 0; m < length; ++m)
                y[m] += firstPartitionOutput[at(m)];
        }
        pos += length;
        done += length;
        if (pos == B)
            completeBlock();
    }
    if (count > 0)
        output = out[count - 1];
}

void CZeroLatencyFilter::completeBlock()
{
    // The block's direct share is out; what it owes later outputs joins the
    // sums.
    const int32_t lead = leadOf(B);
    if (fading)
    {
        std::copy_n(&fadingLine[at(lead)], B, frame.data());
        settleFadingBlock(true);
    }
    std::copy_n(&line[at(lead)], B, frame.data());
    transformBlock();
    endBlock();
}

void CZeroLatencyFilter::beginBlock()
{
    if (!pendingTaps)
        return;
    settleOldBlocks();
    // The first taps have nothing to fade from.
    fading = tapsTakenCount > 0;
    if (fading)
    {
        std::swap(partitions, oldPartitions);
        std::swap(firstTaps, oldFirstTaps);
        std::swap(reversedFirstTaps, oldReversedFirstTaps);
    }
    takeTaps();
    ++tapsTakenCount;
    blocksUnderTaps = 0;
    pendingTaps = false;
}

void CZeroLatencyFilter::settleOldBlocks()
{
    // Block n - j under the old taps reaches output block n through
    // partition j, and the ones after it through the partitions after j.
    const int32_t reach = std::min(blocksUnderTaps, P - 1);
    for (int32_t j = 1; j <= reach; ++j)
    {
        multiplyIn(slot(inputSpectra, blocksBack(j)), slot(partitions, j), owed.data(), stride, B,
                   current, P, P - j);
    }
}

void CZeroLatencyFilter::settleFadingBlock(bool outputsGiven)
{
    transform.forward(frame, spectrum);
    double* x = fadingSpectrum.data();
    storeSpectrum(x);
    // The output blocks from the next on, and, when the block's outputs are
    // out already, its second half through the current sum.
    const int32_t next = current + 1 == P ? 0 : current + 1;
    if (!outputsGiven)
        multiplyIn(x, oldPartitions.data(), owed.data(), stride, B, current, P, P);
    else
    {
        multiplyIn(x, slot(oldPartitions, 1), owed.data(), stride, B, next, P, P - 1);
        multiplyIn(x, oldPartitions.data(), sumNow.data(), stride, B, 0, 1, 1);
    }
}

void CZeroLatencyFilter::takeTaps()
{
    const double* taps = design.getTaps();
    for (int32_t p = 0; p < P; ++p)
    {
        std::copy_n(taps + p * B, B, frame.data());
        transform.forward(frame, spectrum);
        storeSpectrum(slot(partitions, p));
    }
    for (int32_t k = 0; k < B; ++k)
    {
        firstTaps[at(k)] = taps[k];
        reversedFirstTaps[at(B - 1 - k)] = taps[k];
    }
}

void CZeroLatencyFilter::transformBlock()
{
    // frame holds the block, then B zeros.
    transform.forward(frame, spectrum);
    storeSpectrum(slot(inputSpectra, current));
}

void CZeroLatencyFilter::storeSpectrum(double* to) const
{
    for (int32_t k = 0; k < B; ++k)
    {
        to[k] = spectrum[k].real();
        to[B + k] = spectrum[k].imag();
    }
    // The DC bin is real; a rounding residue in its imaginary part would
    // leak into the products' DC.
    to[B] = 0.0;
    to[2 * B] = spectrum[B].real();
}

int32_t CZeroLatencyFilter::blocksBack(int32_t count) const
{
    return current - count < 0 ? current - count + P : current - count;
}

void CZeroLatencyFilter::takeWholeBlock(const double* x)
{
    if (fading)
    {
        for (int32_t m = 0; m < B; ++m)
            frame[m] = x[m] - x[m] * fadeIn[at(m)];
        settleFadingBlock(false);
        for (int32_t m = 0; m < B; ++m)
            frame[m] = x[m] * fadeIn[at(m)];
    }
    else
        std::copy_n(x, B, frame.data());
    transformBlock();
}

int32_t CZeroLatencyFilter::gatherTerms(bool withOwnTerm)
{
    // Partition p on the block p back, for the blocks under the taps in
    // force; the owed spectrum covers the blocks before them.
    const int32_t first = withOwnTerm ? 0 : 1;
    const int32_t last = std::min(P - 1, blocksUnderTaps);
    for (int32_t p = first; p <= last; ++p)
        termInputs[at(p - first)] = slot(inputSpectra, blocksBack(p));
    return std::max(0, last - first + 1);
}

void CZeroLatencyFilter::readSum(bool withOwnTerm)
{
    const int32_t count = gatherTerms(withOwnTerm);
    sumProducts(termInputs.data(), partitions.data(), slot(owed, current), sumNow.data(), stride, B,
                withOwnTerm ? 0 : 1, count);
    readOutputs(withOwnTerm);
}

void CZeroLatencyFilter::spectrumOfOutputs(bool withOwnTerm)
{
    // The owed spectrum is in the sum now; its slot is the one the block P
    // on reaches first.
    std::fill_n(slot(owed, current), stride, 0.0);
    ownTermIncluded = withOwnTerm;
    // First half of this sum plus second half of the one before: the
    // latter is the first half of its spectrum with bin k times (-1)^k.
    combine(sumNow.data(), sumBefore.data(), reinterpret_cast<double*>(spectrum.data()), B);
    spectrum[B] = Complex(sumNow[at(2 * B)] + sumBefore[at(2 * B)], 0.0);
}

void CZeroLatencyFilter::readOutputs(bool withOwnTerm)
{
    spectrumOfOutputs(withOwnTerm);
    transform.inverse(spectrum, inverseFrame);
    const double scale = 1.0 / static_cast<double>(2 * B);
    for (int32_t m = 0; m < B; ++m)
        blockOutput[at(m)] = inverseFrame[m] * scale;
    sumRead = true;
}

bool CZeroLatencyFilter::sumsLike(const CZeroLatencyFilter& other)
{
    if (timing != Timing::InTime || other.timing != Timing::InTime || B != other.B ||
        P != other.P || pos != other.pos || blocksUnderTaps != other.blocksUnderTaps)
        return false;
    // The partitions only change when taps are taken, so a comparison holds
    // until either takes taps again.
    if (likeness.other != &other || likeness.mine != tapsTakenCount ||
        likeness.theirs != other.tapsTakenCount)
        likeness = {&other, tapsTakenCount, other.tapsTakenCount, partitions == other.partitions};
    return likeness.same;
}

void CZeroLatencyFilter::transformPair(CZeroLatencyFilter& left, CZeroLatencyFilter& right,
                                       const double* l, const double* r)
{
    // One complex transform of l + i r gives both spectra: bin k of l's is
    // (Z[k] + conj Z[-k]) / 2, of r's (Z[k] - conj Z[-k]) / 2i.
    const int32_t B = left.B;
    const int32_t F = 2 * B;
    for (int32_t m = 0; m < B; ++m)
        left.pairFrame[m] = Complex(l[m], r[m]);
    left.transform.forwardComplex(left.pairFrame, left.pairSpectrum);
    const Complex* Z = left.pairSpectrum.data();
    double* xl = left.slot(left.inputSpectra, left.current);
    double* xr = right.slot(right.inputSpectra, right.current);
    for (int32_t k = 1; k < B; ++k)
    {
        const Complex z = Z[k];
        const Complex mirror = Z[F - k];
        xl[k] = 0.5 * (z.real() + mirror.real());
        xl[B + k] = 0.5 * (z.imag() - mirror.imag());
        xr[k] = 0.5 * (z.imag() + mirror.imag());
        xr[B + k] = 0.5 * (mirror.real() - z.real());
    }
    // DC and Nyquist are real in both.
    xl[0] = Z[0].real();
    xr[0] = Z[0].imag();
    xl[B] = 0.0;
    xr[B] = 0.0;
    xl[2 * B] = Z[B].real();
    xr[2 * B] = Z[B].imag();
}

void CZeroLatencyFilter::readPairOutputs(CZeroLatencyFilter& left, CZeroLatencyFilter& right,
                                         double* l, double* r)
{
    // Both outputs from one complex inverse transform of the spectrum of
    // l + i r: W[k] = L[k] + i R[k], W[-k] = conj L[k] + i conj R[k].
    const int32_t B = left.B;
    const int32_t F = 2 * B;
    left.spectrumOfOutputs(true);
    right.spectrumOfOutputs(true);
    const Complex* L = left.spectrum.data();
    const Complex* R = right.spectrum.data();
    Complex* W = left.pairSpectrum.data();
    W[0] = Complex(L[0].real(), R[0].real());
    W[B] = Complex(L[B].real(), R[B].real());
    for (int32_t k = 1; k < B; ++k)
    {
        W[k] = Complex(L[k].real() - R[k].imag(), L[k].imag() + R[k].real());
        W[F - k] = Complex(L[k].real() + R[k].imag(), R[k].real() - L[k].imag());
    }
    left.transform.inverseComplex(left.pairSpectrum, left.pairFrame);
    const double scale = 1.0 / static_cast<double>(F);
    for (int32_t m = 0; m < B; ++m)
    {
        l[m] = left.pairFrame[m].real() * scale;
        r[m] = left.pairFrame[m].imag() * scale;
    }
    // The forward transform takes the second half of pairFrame as zeros.
    std::fill_n(left.pairFrame.data() + B, B, Complex());
    left.output = l[B - 1];
    right.output = r[B - 1];
    left.endBlock();
    right.endBlock();
}

void CZeroLatencyFilter::processPair(CZeroLatencyFilter& left, CZeroLatencyFilter& right, double* l,
                                     double* r, int32_t count)
{
    for (int32_t done = 0; done < count;)
    {
        // Up to the next block boundary, or a whole block from one.
        const int32_t B = left.B;
        const int32_t span = std::min(count - done, B - left.pos);
        if (span == B && right.pos == 0 && right.B == B)
        {
            left.beginBlock();
            right.beginBlock();
            if (left.sumsLike(right))
            {
                if (left.fading || right.fading)
                {
                    left.takeWholeBlock(l + done);
                    right.takeWholeBlock(r + done);
                }
                else
                    transformPair(left, right, l + done, r + done);
                const int32_t terms = left.gatherTerms(true);
                right.gatherTerms(true);
                sumPairProducts(left.termInputs.data(), right.termInputs.data(),
                                left.partitions.data(), left.slot(left.owed, left.current),
                                right.slot(right.owed, right.current), left.sumNow.data(),
                                right.sumNow.data(), left.stride, B, 0, terms);
                readPairOutputs(left, right, l + done, r + done);
                done += B;
                continue;
            }
        }
        left.processBlock(l + done, l + done, span);
        right.processBlock(r + done, r + done, span);
        done += span;
    }
}

void CZeroLatencyFilter::endBlock()
{
    // The next block's second half needs this block's whole sum.
    if (!ownTermIncluded)
        multiplyIn(slot(inputSpectra, current), partitions.data(), sumNow.data(), stride, B, 0, 1,
                   1);
    std::swap(sumNow, sumBefore);
    current = current + 1 == P ? 0 : current + 1;
    blocksUnderTaps = std::min(blocksUnderTaps + 1, P);
    pos = 0;
    sumRead = false;
    fading = false;
}

void CZeroLatencyFilter::tapsChanged()
{
    pendingTaps = true;
}

void CZeroLatencyFilter::setDecay(double rate, int32_t fs)
{
    design.setDecay(rate, fs);
    tapsChanged();
}

void CZeroLatencyFilter::setOutputScale(double scale)
{
    design.setOutputScale(scale);
    tapsChanged();
}

void CZeroLatencyFilter::applyTaps()
{
    design.applyTaps();
    tapsChanged();
}

void CZeroLatencyFilter::designToneStack(int32_t type, int32_t guitarType, double mids,
                                         double slopeShift, int32_t fs)
{
    design.designToneStack(type, guitarType, mids, slopeShift, fs);
    tapsChanged();
}

void CZeroLatencyFilter::designGainStage(int32_t model, int32_t guitarType, int32_t gainFilterType,
                                         double gain, int32_t fs)
{
    design.designGainStage(model, guitarType, gainFilterType, gain, fs);
    tapsChanged();
}

void CZeroLatencyFilter::designInputStage(int32_t model, int32_t guitarType, int32_t fs)
{
    design.designInputStage(model, guitarType, fs);
    tapsChanged();
}

void CZeroLatencyFilter::designInterStage(int32_t model, int32_t guitarType, int32_t fs)
{
    design.designInterStage(model, guitarType, fs);
    tapsChanged();
}

void CZeroLatencyFilter::designVolumeStage(int32_t model, int32_t guitarType, double volume,
                                           int32_t fs)
{
    design.designVolumeStage(model, guitarType, volume, fs);
    tapsChanged();
}
