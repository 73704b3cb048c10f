// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/spectraldelayline.h"

#include <algorithm>
#include <cstring>

using Complex = std::complex<double>;

namespace
{

constexpr int32_t kGroup = 8;

size_t at(int32_t i) { return static_cast<size_t>(i); }

// kGroup doubles that the compiler keeps in vector registers.
typedef double Lanes __attribute__((vector_size(kGroup * sizeof(double))));

// The multiply-accumulate of one group of kGroup bins over the terms of the
// sums; vectorises across the bins. `in` and `part` point at the group's run
// of slots (kGroup real parts, then kGroup imaginary parts per slot). Four
// interleaved sums keep the additions from waiting on each other; they only
// change the order of the additions. The packed bin 0
// comes out wrong here and is formed again by the caller. Cloned for AVX-512
// and for AVX2 with FMA and chosen at load time, so the plug-in still runs
// on any x86-64.
#if defined(__x86_64__)
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#endif
void accumulateGroup(const double* __restrict in, const double* __restrict part,
                     const int32_t* __restrict inSlots, const int32_t* __restrict partSlots,
                     int32_t termCount, double* __restrict outRe, double* __restrict outIm)
{
    constexpr int32_t kSums = 4;
    Lanes sumRe[kSums] = {};
    Lanes sumIm[kSums] = {};
    auto accumulate = [&](int32_t i, Lanes& re, Lanes& im)
    {
        const double* a = in + inSlots[i] * 2 * kGroup;
        const double* b = part + partSlots[i] * 2 * kGroup;
        Lanes aRe, aIm, bRe, bIm;
        std::memcpy(&aRe, a, sizeof(Lanes));
        std::memcpy(&aIm, a + kGroup, sizeof(Lanes));
        std::memcpy(&bRe, b, sizeof(Lanes));
        std::memcpy(&bIm, b + kGroup, sizeof(Lanes));
        re += aRe * bRe;
        re -= aIm * bIm;
        im += aRe * bIm;
        im += aIm * bRe;
    };
    int32_t i = 0;
    for (; i + kSums <= termCount; i += kSums)
    {
        accumulate(i, sumRe[0], sumIm[0]);
        accumulate(i + 1, sumRe[1], sumIm[1]);
        accumulate(i + 2, sumRe[2], sumIm[2]);
        accumulate(i + 3, sumRe[3], sumIm[3]);
    }
    for (; i < termCount; ++i)
        accumulate(i, sumRe[0], sumIm[0]);
    const Lanes re = (sumRe[0] + sumRe[1]) + (sumRe[2] + sumRe[3]);
    const Lanes im = (sumIm[0] + sumIm[1]) + (sumIm[2] + sumIm[3]);
    std::memcpy(outRe, &re, sizeof(Lanes));
    std::memcpy(outIm, &im, sizeof(Lanes));
}

} // namespace

CSpectralDelayLine::CSpectralDelayLine(int32_t L, int32_t B)
    : L(L), B(B), P(L / B), binShift(0), width(std::min(B, kGroup)), widthShift(0),
      inSpec(at(2 * (L + B))), partSpec(at(2 * (L + B))), nonZeroBins(at(L / B)),
      activeBefore(at(L / B)), inSlots(at(L / B)), partSlots(at(L / B)),
      nextInSlots(at(L / B)), nextPartSlots(at(L / B))
{
    while ((1 << binShift) < B)
        ++binShift;
    while ((1 << widthShift) < width)
        ++widthShift;
}

size_t CSpectralDelayLine::offset(int32_t slot, int32_t bin) const
{
    return at((((bin >> widthShift) * (P + 1) + slot) << (widthShift + 1)) +
              (bin & (width - 1)));
}

void CSpectralDelayLine::storeBins(double* ring, int32_t slot, const Complex* X) const
{
    for (int32_t bin = 0; bin < B; bin += width)
    {
        double* re = ring + offset(slot, bin);
        double* im = re + width;
        for (int32_t k = 0; k < width; ++k)
        {
            re[k] = X[bin + k].real();
            im[k] = X[bin + k].imag();
        }
    }
    ring[offset(slot, 0) + at(width)] = X[B].real();
}

void CSpectralDelayLine::storePartition(int32_t slot, const Complex* H)
{
    storeBins(partSpec.data(), slot, H);
    int32_t count = 0;
    for (int32_t bin = 0; bin < B; ++bin)
    {
        const size_t m = offset(slot, bin);
        count += partSpec[m] != 0.0 || partSpec[m + at(width)] != 0.0 ? 1 : 0;
    }
    nonZeroBins[at(slot)] = count;
}

void CSpectralDelayLine::copySlot(std::vector<double>& ring, int32_t from, int32_t to)
{
    for (int32_t bin = 0; bin < B; bin += width)
        std::memcpy(&ring[offset(to, bin)], &ring[offset(from, bin)],
                    2 * at(width) * sizeof(double));
}

void CSpectralDelayLine::store(int32_t idx, const Complex* X, const Complex* H)
{
    const int32_t slot = (idx & (L - 1)) >> binShift;
    storeBins(inSpec.data(), slot, X);
    if (H != nullptr)
        storePartition(slot, H);
}

void CSpectralDelayLine::collectTerms(int32_t slot, const std::vector<bool>& wasActive)
{
    // Partition t is read from partition slot t + 1. The first block reads
    // input slot (slot - t); where that, or the partition slot, is the one
    // just replaced (slot + 1), it reads the spare slot P holding the
    // previous contents. The next block reads input slot (slot + 1 - t).
    const int32_t mask = P - 1;
    const int32_t replaced = (slot + 1) & mask;
    termCount = 0;
    for (int32_t t = 0; t < P; ++t)
    {
        const int32_t partSlot = (t + 1) & mask;
        if (!wasActive[at(partSlot)] && nonZeroBins[at(partSlot)] == 0)
            continue;
        const int32_t inSlot = (slot - t) & mask;
        inSlots[at(termCount)] = inSlot == replaced ? P : inSlot;
        partSlots[at(termCount)] = partSlot == replaced ? P : partSlot;
        nextInSlots[at(termCount)] = (slot + 1 - t) & mask;
        nextPartSlots[at(termCount)] = partSlot;
        ++termCount;
    }
}

Complex CSpectralDelayLine::sumBin(const int32_t* inSlotList, const int32_t* partSlotList,
                                   int32_t bin, bool packed) const
{
    double sumRe = 0.0;
    double sumIm = 0.0;
    const size_t im = at(width);
    for (int32_t i = 0; i < termCount; ++i)
    {
        const size_t a = offset(inSlotList[i], bin);
        const size_t b = offset(partSlotList[i], bin);
        if (packed)
        {
            // DC times DC and Nyquist times Nyquist.
            sumRe += inSpec[a] * partSpec[b];
            sumIm += inSpec[a + im] * partSpec[b + im];
        }
        else
        {
            sumRe += inSpec[a] * partSpec[b] - inSpec[a + im] * partSpec[b + im];
            sumIm += inSpec[a] * partSpec[b + im] + inSpec[a + im] * partSpec[b];
        }
    }
    return Complex(sumRe, sumIm);
}

void CSpectralDelayLine::formProducts(Complex* out, Complex* outNext)
{
    if (width == kGroup)
    {
        // Both products of a group while its slots are in the cache.
        for (int32_t bin = 0; bin < B; bin += kGroup)
        {
            double sumRe[kGroup];
            double sumIm[kGroup];
            const size_t group = offset(0, bin);
            accumulateGroup(inSpec.data() + group, partSpec.data() + group, inSlots.data(),
                            partSlots.data(), termCount, sumRe, sumIm);
            for (int32_t k = 0; k < kGroup; ++k)
                out[bin + k] = Complex(sumRe[k], sumIm[k]);
            accumulateGroup(inSpec.data() + group, partSpec.data() + group, nextInSlots.data(),
                            nextPartSlots.data(), termCount, sumRe, sumIm);
            for (int32_t k = 0; k < kGroup; ++k)
                outNext[bin + k] = Complex(sumRe[k], sumIm[k]);
        }
    }
    else
    {
        for (int32_t bin = 1; bin < B; ++bin)
        {
            out[bin] = sumBin(inSlots.data(), partSlots.data(), bin, false);
            outNext[bin] = sumBin(nextInSlots.data(), nextPartSlots.data(), bin, false);
        }
    }
    const Complex packed = sumBin(inSlots.data(), partSlots.data(), 0, true);
    out[0] = Complex(packed.real(), 0.0);
    out[B] = Complex(packed.imag(), 0.0);
    const Complex packedNext = sumBin(nextInSlots.data(), nextPartSlots.data(), 0, true);
    outNext[0] = Complex(packedNext.real(), 0.0);
    outNext[B] = Complex(packedNext.imag(), 0.0);
}

void CSpectralDelayLine::pushBlockPair(int32_t idx, const Complex* X, const Complex* H,
                                       Complex* out, Complex* outNext)
{
    const int32_t slot = (idx & (L - 1)) >> binShift;
    const int32_t next = (slot + 1) & (P - 1);

    // Keep what the first block reads of the slot about to be replaced.
    copySlot(inSpec, next, P);
    copySlot(partSpec, next, P);
    for (int32_t s = 0; s < P; ++s)
        activeBefore[at(s)] = nonZeroBins[at(s)] > 0;
    store(idx + B, X, H);
    collectTerms(slot, activeBefore);

    formProducts(out, outNext);
}
