// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/spectraldelayline.h"
#include "dsp/cpudispatch.h"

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
// other; they only change the order of the additions. The sums are written
// to `out` as kGroup entries each: realReal, imagImag, imag. Cloned for AVX-512 and
// for AVX2 with FMA and chosen at load time, so the plug-in still runs on
// any x86-64.
ORVEX_DISPATCH_AVX512_AVX2
void accumulateGroup(const double* __restrict in, const double* __restrict part,
                     const int32_t* __restrict inSlots, const int32_t* __restrict partSlots,
                     int32_t termCount, double* __restrict out)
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
    std::memcpy(out, &rr, sizeof(Lanes));
    std::memcpy(out + kGroup, &ii, sizeof(Lanes));
    std::memcpy(out + 2 * kGroup, &im, sizeof(Lanes));
}

// Both products of a group at once, when they pair the same partitions with
// input slots one block apart: term i of the next block's sum reads the
// input that term i - 1 of the first block's read, and its term 0 the
// newest input. So every input and every partition is loaded once for both
// sums. The sums are those of accumulateGroup, written as [realReal,
// imagImag, imag] per product.
ORVEX_DISPATCH_AVX512_AVX2
void accumulatePair(const double* __restrict in, const double* __restrict part,
                    const int32_t* __restrict inSlots, const int32_t* __restrict partSlots,
                    int32_t newestSlot, int32_t termCount, double* __restrict firstOut,
                    double* __restrict nextOut)
{
    Lanes firstRR = {}, firstII = {}, firstRI = {}, firstIR = {};
    Lanes nextRR = {}, nextII = {}, nextRI = {}, nextIR = {};
    Lanes aRe, aIm, bRe, bIm;
    std::memcpy(&aRe, in + newestSlot * 2 * kGroup, sizeof(Lanes));
    std::memcpy(&aIm, in + newestSlot * 2 * kGroup + kGroup, sizeof(Lanes));
    for (int32_t i = 0; i < termCount; ++i)
    {
        const double* b = part + partSlots[i] * 2 * kGroup;
        std::memcpy(&bRe, b, sizeof(Lanes));
        std::memcpy(&bIm, b + kGroup, sizeof(Lanes));
        nextRR += aRe * bRe;
        nextII += aIm * bIm;
        nextRI += aRe * bIm;
        nextIR += aIm * bRe;
        const double* a = in + inSlots[i] * 2 * kGroup;
        std::memcpy(&aRe, a, sizeof(Lanes));
        std::memcpy(&aIm, a + kGroup, sizeof(Lanes));
        firstRR += aRe * bRe;
        firstII += aIm * bIm;
        firstRI += aRe * bIm;
        firstIR += aIm * bRe;
    }
    const Lanes firstIm = firstRI + firstIR;
    const Lanes nextIm = nextRI + nextIR;
    std::memcpy(firstOut, &firstRR, sizeof(Lanes));
    std::memcpy(firstOut + kGroup, &firstII, sizeof(Lanes));
    std::memcpy(firstOut + 2 * kGroup, &firstIm, sizeof(Lanes));
    std::memcpy(nextOut, &nextRR, sizeof(Lanes));
    std::memcpy(nextOut + kGroup, &nextII, sizeof(Lanes));
    std::memcpy(nextOut + 2 * kGroup, &nextIm, sizeof(Lanes));
}

// Lane selectors of two Lanes taken as one run of 2 kGroup values.
typedef int64_t LaneIndex __attribute__((vector_size(kGroup * sizeof(int64_t))));
constexpr LaneIndex kEvenLanes = {0, 2, 4, 6, 8, 10, 12, 14};
constexpr LaneIndex kOddLanes = {1, 3, 5, 7, 9, 11, 13, 15};
constexpr LaneIndex kLowHalves = {0, 8, 1, 9, 2, 10, 3, 11};
constexpr LaneIndex kHighHalves = {4, 12, 5, 13, 6, 14, 7, 15};

// kGroup complex values into kGroup real parts and kGroup imaginary parts.
void splitGroup(const Complex* X, double* re, double* im)
{
    Lanes low, high;
    std::memcpy(&low, X, sizeof(Lanes));
    std::memcpy(&high, X + kGroup / 2, sizeof(Lanes));
    const Lanes real = __builtin_shuffle(low, high, kEvenLanes);
    const Lanes imag = __builtin_shuffle(low, high, kOddLanes);
    std::memcpy(re, &real, sizeof(Lanes));
    std::memcpy(im, &imag, sizeof(Lanes));
}

// The complex products of a group from its sums (real part: realReal -
// imagImag), interleaved into kGroup complex values.
void joinGroup(const double* sums, Complex* out)
{
    Lanes realReal, imagImag, imag;
    std::memcpy(&realReal, sums, sizeof(Lanes));
    std::memcpy(&imagImag, sums + kGroup, sizeof(Lanes));
    std::memcpy(&imag, sums + 2 * kGroup, sizeof(Lanes));
    const Lanes real = realReal - imagImag;
    const Lanes low = __builtin_shuffle(real, imag, kLowHalves);
    const Lanes high = __builtin_shuffle(real, imag, kHighHalves);
    std::memcpy(static_cast<void*>(out), &low, sizeof(Lanes));
    std::memcpy(static_cast<void*>(out + kGroup / 2), &high, sizeof(Lanes));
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
        if (width == kGroup)
        {
            splitGroup(X + bin, re, im);
            continue;
        }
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

void CSpectralDelayLine::collectTerms(int32_t slot, const std::vector<char>& wasActive,
                                      bool partitionReplaced)
{
    // Partition t is read from partition slot t + 1. The first block reads
    // input slot (slot - t); where that, or the partition slot, is the one
    // just replaced (slot + 1), it reads the spare slot P holding the
    // previous contents. The next block reads input slot (slot + 1 - t).
    const int32_t mask = P - 1;
    const int32_t replaced = (slot + 1) & mask;
    termCount = 0;
    termsShared = true;
    for (int32_t t = 0; t < P; ++t)
    {
        const int32_t partSlot = (t + 1) & mask;
        if (!wasActive[at(partSlot)] && nonZeroBins[at(partSlot)] == 0)
            continue;
        const int32_t inSlot = (slot - t) & mask;
        const size_t i = at(termCount);
        inSlots[i] = inSlot == replaced ? P : inSlot;
        partSlots[i] = partitionReplaced && partSlot == replaced ? P : partSlot;
        nextInSlots[i] = (slot + 1 - t) & mask;
        nextPartSlots[i] = partSlot;
        termsShared = termsShared && partSlots[i] == nextPartSlots[i] &&
                      (i == 0 || nextInSlots[i] == inSlots[i - 1]);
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
                        partSlotList, termCount, sums.values);
        return;
    }
    // Partitions shorter than a group: the same sums, one bin at a time.
    for (int32_t k = 0; k < width; ++k)
    {
        double realReal = 0.0;
        double imagImag = 0.0;
        double imag = 0.0;
        for (int32_t i = 0; i < termCount; ++i)
        {
            const double* a = inSpec.data() + group + at(inSlotList[i] * 2 * width + k);
            const double* b = partSpec.data() + group + at(partSlotList[i] * 2 * width + k);
            realReal += a[0] * b[0];
            imagImag += a[width] * b[width];
            imag += a[0] * b[width] + a[width] * b[0];
        }
        sums.values[k] = realReal;
        sums.values[kGroup + k] = imagImag;
        sums.values[2 * kGroup + k] = imag;
    }
}

void CSpectralDelayLine::writeBins(const GroupSums& sums, int32_t bin, Complex* out) const
{
    const double* realReal = sums.values;
    const double* imagImag = sums.values + kGroup;
    const double* imag = sums.values + 2 * kGroup;
    if (width == kGroup)
        joinGroup(sums.values, out + bin);
    else
        for (int32_t k = 0; k < width; ++k)
            out[bin + k] = Complex(realReal[k] - imagImag[k], imag[k]);
    if (bin == 0)
    {
        // The packed bin: DC times DC and Nyquist times Nyquist.
        out[0] = Complex(realReal[0], 0.0);
        out[B] = Complex(imagImag[0], 0.0);
    }
}

void CSpectralDelayLine::formProducts(Complex* out, Complex* outNext)
{
    // Both products of a group while its slots are in the cache.
    GroupSums sums;
    GroupSums nextSums;
    for (int32_t bin = 0; bin < B; bin += width)
    {
        if (termsShared && width == kGroup && termCount > 0)
        {
            const size_t group = offset(0, bin);
            accumulatePair(inSpec.data() + group, partSpec.data() + group, inSlots.data(),
                           partSlots.data(), nextInSlots[0], termCount, sums.values,
                           nextSums.values);
        }
        else
        {
            sumGroup(inSlots.data(), partSlots.data(), bin, sums);
            sumGroup(nextInSlots.data(), nextPartSlots.data(), bin, nextSums);
        }
        writeBins(sums, bin, out);
        writeBins(nextSums, bin, outNext);
    }
}

void CSpectralDelayLine::pushBlockPair(int32_t idx, const Complex* X, const Complex* H,
                                       Complex* out, Complex* outNext)
{
    const int32_t slot = (idx & (L - 1)) >> binShift;
    const int32_t next = (slot + 1) & (P - 1);

    // Keep what the first block reads of the slot about to be replaced.
    copySlot(inSpec, next, P);
    if (H != nullptr)
        copySlot(partSpec, next, P);
    for (int32_t s = 0; s < P; ++s)
        activeBefore[at(s)] = nonZeroBins[at(s)] > 0;
    store(idx + B, X, H);
    collectTerms(slot, activeBefore, H != nullptr);

    formProducts(out, outNext);
}
