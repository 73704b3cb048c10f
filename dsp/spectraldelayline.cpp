// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/spectraldelayline.h"

#include <algorithm>
#include <cstring>

using Complex = std::complex<double>;

namespace
{

constexpr int32_t kGroup = CSpectralDelayLine::kGroup;

size_t at(int32_t i) { return static_cast<size_t>(i); }

// kGroup doubles that the compiler keeps in vector registers.
typedef double Lanes __attribute__((vector_size(kGroup * sizeof(double))));

// The multiply-accumulate of one group of kGroup bins over the terms of the
// sums; vectorises across the bins. `in` and `part` point at the group's run
// of slots (kGroup real parts, then kGroup imaginary parts per slot). The
// products' real parts are summed as two sums, of the real parts' products
// and of the imaginary parts' products, so that the packed bin 0 comes out
// as well: its DC product is the first sum, its Nyquist product the second.
// Two interleaved sets of sums keep the additions from waiting on each
// other; they only change the order of the additions. Cloned for AVX-512 and
// for AVX2 with FMA and chosen at load time, so the plug-in still runs on
// any x86-64.
#if defined(__x86_64__)
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#endif
void accumulateGroup(const double* __restrict in, const double* __restrict part,
                     const int32_t* __restrict inSlots, const int32_t* __restrict partSlots,
                     int32_t termCount, double* __restrict realRealOut,
                     double* __restrict imagImagOut, double* __restrict imagOut)
{
    constexpr int32_t kSums = 2;
    Lanes realReal[kSums] = {};
    Lanes imagImag[kSums] = {};
    Lanes imag[kSums] = {};
    auto accumulate = [&](int32_t i, int32_t sum)
    {
        const double* a = in + inSlots[i] * 2 * kGroup;
        const double* b = part + partSlots[i] * 2 * kGroup;
        Lanes aRe, aIm, bRe, bIm;
        std::memcpy(&aRe, a, sizeof(Lanes));
        std::memcpy(&aIm, a + kGroup, sizeof(Lanes));
        std::memcpy(&bRe, b, sizeof(Lanes));
        std::memcpy(&bIm, b + kGroup, sizeof(Lanes));
        realReal[sum] += aRe * bRe;
        imagImag[sum] += aIm * bIm;
        imag[sum] += aRe * bIm;
        imag[sum] += aIm * bRe;
    };
    int32_t i = 0;
    for (; i + kSums <= termCount; i += kSums)
    {
        accumulate(i, 0);
        accumulate(i + 1, 1);
    }
    for (; i < termCount; ++i)
        accumulate(i, 0);
    const Lanes rr = realReal[0] + realReal[1];
    const Lanes ii = imagImag[0] + imagImag[1];
    const Lanes im = imag[0] + imag[1];
    std::memcpy(realRealOut, &rr, sizeof(Lanes));
    std::memcpy(imagImagOut, &ii, sizeof(Lanes));
    std::memcpy(imagOut, &im, sizeof(Lanes));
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

void CSpectralDelayLine::collectTerms(int32_t slot, const std::vector<char>& wasActive)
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

void CSpectralDelayLine::sumGroup(const int32_t* inSlotList, const int32_t* partSlotList,
                                  int32_t bin, GroupSums& sums) const
{
    const size_t group = offset(0, bin);
    if (width == kGroup)
    {
        accumulateGroup(inSpec.data() + group, partSpec.data() + group, inSlotList,
                        partSlotList, termCount, sums.realReal, sums.imagImag, sums.imag);
        return;
    }
    // Partitions shorter than a group: the same sums, one bin at a time.
    for (int32_t k = 0; k < width; ++k)
    {
        sums.realReal[k] = sums.imagImag[k] = sums.imag[k] = 0.0;
        for (int32_t i = 0; i < termCount; ++i)
        {
            const double* a = inSpec.data() + group + at(inSlotList[i] * 2 * width + k);
            const double* b = partSpec.data() + group + at(partSlotList[i] * 2 * width + k);
            sums.realReal[k] += a[0] * b[0];
            sums.imagImag[k] += a[width] * b[width];
            sums.imag[k] += a[0] * b[width] + a[width] * b[0];
        }
    }
}

void CSpectralDelayLine::writeBins(const GroupSums& sums, int32_t bin, Complex* out) const
{
    for (int32_t k = 0; k < width; ++k)
        out[bin + k] = Complex(sums.realReal[k] - sums.imagImag[k], sums.imag[k]);
    if (bin == 0)
    {
        // The packed bin: DC times DC and Nyquist times Nyquist.
        out[0] = Complex(sums.realReal[0], 0.0);
        out[B] = Complex(sums.imagImag[0], 0.0);
    }
}

void CSpectralDelayLine::formProducts(Complex* out, Complex* outNext)
{
    // Both products of a group while its slots are in the cache.
    GroupSums sums;
    for (int32_t bin = 0; bin < B; bin += width)
    {
        sumGroup(inSlots.data(), partSlots.data(), bin, sums);
        writeBins(sums, bin, out);
        sumGroup(nextInSlots.data(), nextPartSlots.data(), bin, sums);
        writeBins(sums, bin, outNext);
    }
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
