// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/spectraldelayline.h"

#include <algorithm>

using Complex = std::complex<double>;

namespace
{

constexpr int32_t kGroup = 8;

size_t at(int32_t i) { return static_cast<size_t>(i); }

// The multiply-accumulate of kGroup consecutive bins over the active
// partitions, in ascending partition order; vectorises across the bins. The
// packed bin 0 comes out wrong here and is formed again by pushBins. Cloned
// for AVX2 with FMA and chosen at load time, so the plug-in still runs on any
// x86-64.
#if defined(__x86_64__)
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#endif
void accumulateGroup(const double* __restrict inRe, const double* __restrict inIm,
                     const double* __restrict partRe, const double* __restrict partIm,
                     const int32_t* __restrict partitions, int32_t partitionCount, int32_t slot,
                     int32_t slotMask, int32_t B, double* __restrict outRe, double* __restrict outIm)
{
    double accRe[kGroup] = {};
    double accIm[kGroup] = {};
    for (int32_t p = 0; p < partitionCount; ++p)
    {
        const int32_t t = partitions[p];
        const int32_t inOffset = ((slot - t) & slotMask) * B;
        const int32_t partOffset = ((t + 1) & slotMask) * B;
        const double* __restrict aRe = inRe + inOffset;
        const double* __restrict aIm = inIm + inOffset;
        const double* __restrict bRe = partRe + partOffset;
        const double* __restrict bIm = partIm + partOffset;
        for (int32_t k = 0; k < kGroup; ++k)
        {
            accRe[k] += aRe[k] * bRe[k] - aIm[k] * bIm[k];
            accIm[k] += aRe[k] * bIm[k] + aIm[k] * bRe[k];
        }
    }
    for (int32_t k = 0; k < kGroup; ++k)
    {
        outRe[k] = accRe[k];
        outIm[k] = accIm[k];
    }
}

} // namespace

CSpectralDelayLine::CSpectralDelayLine(int32_t L, int32_t B)
    : L(L), B(B), P(L / B), binShift(0), inRe(static_cast<size_t>(L)), inIm(static_cast<size_t>(L)),
      partRe(static_cast<size_t>(L)), partIm(static_cast<size_t>(L)),
      nonZeroBins(static_cast<size_t>(P)), activePartitions(static_cast<size_t>(P))
{
    while ((1 << binShift) < B)
        ++binShift;
}

void CSpectralDelayLine::storePartitionBin(int32_t slot, int32_t bin, Complex value)
{
    const size_t m = at(slot * B + bin);
    const bool wasNonZero = partRe[m] != 0.0 || partIm[m] != 0.0;
    const bool isNonZero = value.real() != 0.0 || value.imag() != 0.0;
    partRe[m] = value.real();
    partIm[m] = value.imag();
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

void CSpectralDelayLine::pushBins(int32_t idx, int32_t count, const Complex* X, const Complex* H,
                                  Complex* out)
{
    const int32_t slot = (idx & (L - 1)) >> binShift;
    const int32_t firstBin = idx & (B - 1);
    const int32_t endBin = firstBin + count;

    for (int32_t bin = firstBin; bin < endBin; ++bin)
    {
        const Complex x = bin == 0 ? Complex(X[0].real(), X[B].real()) : X[bin];
        inRe[at(slot * B + bin)] = x.real();
        inIm[at(slot * B + bin)] = x.imag();
    }
    if (H != nullptr)
        for (int32_t bin = firstBin; bin < endBin; ++bin)
            storePartitionBin(slot, bin, bin == 0 ? Complex(H[0].real(), H[B].real()) : H[bin]);
    if (activeDirty)
        collectActivePartitions();

    const int32_t* partitions = activePartitions.data();
    int32_t bin = firstBin;
    for (; bin + kGroup <= endBin; bin += kGroup)
    {
        double sumRe[kGroup];
        double sumIm[kGroup];
        accumulateGroup(inRe.data() + bin, inIm.data() + bin, partRe.data() + bin,
                        partIm.data() + bin, partitions, activeCount, slot, P - 1, B, sumRe,
                        sumIm);
        for (int32_t k = 0; k < kGroup; ++k)
            out[bin + k] = Complex(sumRe[k], sumIm[k]);
    }
    for (; bin < endBin; ++bin)
    {
        double sumRe = 0.0;
        double sumIm = 0.0;
        for (int32_t p = 0; p < activeCount; ++p)
        {
            const int32_t t = partitions[p];
            const size_t a = at(((slot - t) & (P - 1)) * B + bin);
            const size_t b = at(((t + 1) & (P - 1)) * B + bin);
            sumRe += inRe[a] * partRe[b] - inIm[a] * partIm[b];
            sumIm += inRe[a] * partIm[b] + inIm[a] * partRe[b];
        }
        out[bin] = Complex(sumRe, sumIm);
    }

    if (firstBin == 0 && count > 0)
    {
        // The packed bin: DC times DC and Nyquist times Nyquist.
        double dc = 0.0;
        double nyquist = 0.0;
        for (int32_t p = 0; p < activeCount; ++p)
        {
            const int32_t t = partitions[p];
            const size_t a = at(((slot - t) & (P - 1)) * B);
            const size_t b = at(((t + 1) & (P - 1)) * B);
            dc += inRe[a] * partRe[b];
            nyquist += inIm[a] * partIm[b];
        }
        out[0] = Complex(dc, 0.0);
        out[B] = Complex(nyquist, 0.0);
    }
}
