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

// The multiply-accumulate of one group of kGroup bins over the active
// partitions; vectorises across the bins. `in` and `part` point at the
// group's run of slots (kGroup real parts, then kGroup imaginary parts per
// slot). Four independent sums (partitions p, p+1, p+2, p+3 of the list)
// keep the additions from waiting on each other; they only change the order
// of the additions. The packed bin 0 comes out wrong here and is formed
// again by pushBins. Cloned for AVX-512 and for AVX2 with FMA and chosen at
// load time, so the plug-in still runs on any x86-64.
#if defined(__x86_64__)
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#endif
void accumulateGroup(const double* __restrict in, const double* __restrict part,
                     const int32_t* __restrict partitions, int32_t partitionCount, int32_t slot,
                     int32_t slotMask, double* __restrict outRe, double* __restrict outIm)
{
    constexpr int32_t kSums = 4;
    Lanes sumRe[kSums] = {};
    Lanes sumIm[kSums] = {};
    for (int32_t p = 0; p < partitionCount; p += kSums)
    {
        for (int32_t u = 0; u < kSums && p + u < partitionCount; ++u)
        {
            const int32_t t = partitions[p + u];
            const double* a = in + ((slot - t) & slotMask) * 2 * kGroup;
            const double* b = part + ((t + 1) & slotMask) * 2 * kGroup;
            Lanes aRe, aIm, bRe, bIm;
            std::memcpy(&aRe, a, sizeof(Lanes));
            std::memcpy(&aIm, a + kGroup, sizeof(Lanes));
            std::memcpy(&bRe, b, sizeof(Lanes));
            std::memcpy(&bIm, b + kGroup, sizeof(Lanes));
            sumRe[u] += aRe * bRe - aIm * bIm;
            sumIm[u] += aRe * bIm + aIm * bRe;
        }
    }
    const Lanes re = (sumRe[0] + sumRe[1]) + (sumRe[2] + sumRe[3]);
    const Lanes im = (sumIm[0] + sumIm[1]) + (sumIm[2] + sumIm[3]);
    std::memcpy(outRe, &re, sizeof(Lanes));
    std::memcpy(outIm, &im, sizeof(Lanes));
}

} // namespace

CSpectralDelayLine::CSpectralDelayLine(int32_t L, int32_t B)
    : L(L), B(B), P(L / B), binShift(0), width(std::min(B, kGroup)), widthShift(0), inSpec(at(2 * L)),
      partSpec(at(2 * L)), nonZeroBins(at(L / B)), activePartitions(at(L / B))
{
    while ((1 << binShift) < B)
        ++binShift;
    while ((1 << widthShift) < width)
        ++widthShift;
}

size_t CSpectralDelayLine::offset(int32_t slot, int32_t bin) const
{
    return at((((bin >> widthShift) * P + slot) << (widthShift + 1)) + (bin & (width - 1)));
}

void CSpectralDelayLine::storeBins(double* ring, int32_t slot, int32_t firstBin, int32_t endBin,
                                   const Complex* X) const
{
    for (int32_t bin = firstBin; bin < endBin;)
    {
        // One run of bins that lie next to each other in the ring.
        const int32_t runEnd = std::min(endBin, (bin / width + 1) * width);
        double* re = ring + offset(slot, bin);
        double* im = re + width;
        for (int32_t k = 0; k < runEnd - bin; ++k)
        {
            re[k] = X[bin + k].real();
            im[k] = X[bin + k].imag();
        }
        bin = runEnd;
    }
    if (firstBin == 0 && endBin > 0)
        ring[offset(slot, 0) + at(width)] = X[B].real();
}

void CSpectralDelayLine::storePartitionBin(int32_t slot, int32_t bin, Complex value)
{
    const size_t m = offset(slot, bin);
    const bool wasNonZero = partSpec[m] != 0.0 || partSpec[m + at(width)] != 0.0;
    const bool isNonZero = value.real() != 0.0 || value.imag() != 0.0;
    partSpec[m] = value.real();
    partSpec[m + at(width)] = value.imag();
    if (wasNonZero == isNonZero)
        return;
    int32_t& count = nonZeroBins[at(slot)];
    count += isNonZero ? 1 : -1;
    if (count == 0 || (count == 1 && isNonZero))
        activeDirty = true;
}

void CSpectralDelayLine::collectActivePartitions()
{
    activeCount = 0;
    for (int32_t t = 0; t < P; ++t)
        if (nonZeroBins[at((t + 1) & (P - 1))] > 0)
            activePartitions[at(activeCount++)] = t;
    activeDirty = false;
}

Complex CSpectralDelayLine::sumBin(int32_t slot, int32_t bin, bool packed) const
{
    double sumRe = 0.0;
    double sumIm = 0.0;
    const size_t im = at(width);
    for (int32_t p = 0; p < activeCount; ++p)
    {
        const int32_t t = activePartitions[at(p)];
        const size_t a = offset((slot - t) & (P - 1), bin);
        const size_t b = offset((t + 1) & (P - 1), bin);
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

void CSpectralDelayLine::pushBins(int32_t idx, int32_t count, const Complex* X, const Complex* H,
                                  Complex* out)
{
    const int32_t slot = (idx & (L - 1)) >> binShift;
    const int32_t firstBin = idx & (B - 1);
    const int32_t endBin = firstBin + count;

    storeBins(inSpec.data(), slot, firstBin, endBin, X);
    if (H != nullptr)
        for (int32_t bin = firstBin; bin < endBin; ++bin)
            storePartitionBin(slot, bin, bin == 0 ? Complex(H[0].real(), H[B].real()) : H[bin]);
    if (activeDirty)
        collectActivePartitions();

    int32_t bin = firstBin;
    if (width == kGroup)
    {
        for (; bin % kGroup == 0 && bin + kGroup <= endBin; bin += kGroup)
        {
            double sumRe[kGroup];
            double sumIm[kGroup];
            const size_t group = offset(0, bin);
            accumulateGroup(inSpec.data() + group, partSpec.data() + group,
                            activePartitions.data(), activeCount, slot, P - 1, sumRe, sumIm);
            for (int32_t k = 0; k < kGroup; ++k)
                out[bin + k] = Complex(sumRe[k], sumIm[k]);
        }
    }
    for (; bin < endBin; ++bin)
        out[bin] = sumBin(slot, bin, false);

    if (firstBin == 0 && count > 0)
    {
        const Complex packed = sumBin(slot, 0, true);
        out[0] = Complex(packed.real(), 0.0);
        out[B] = Complex(packed.imag(), 0.0);
    }
}
