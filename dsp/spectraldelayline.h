// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

// The frequency-domain delay line of a uniformly partitioned convolution: two
// rings of P = L/B slots, each slot holding bins 0 .. B-1 of one spectrum,
// one ring for the last P input blocks and one for the P partitions of the
// taps. Slot j of the partition ring holds partition j-1 (mod P).
//
// Bin 0 of every slot is packed: its real part is the transform's DC bin and
// its imaginary part the Nyquist bin (bin B of the 2B-point transform); both
// are real, so the two parts are multiplied separately.
//
// Spectra are stored as split real and imaginary arrays, and slots whose
// partition spectrum is all zeros are skipped: they would add exact zeros.
class CSpectralDelayLine
{
public:
    CSpectralDelayLine(int32_t L, int32_t B);

    // For the `count` consecutive bins idx, idx+1, ... (all in one slot, the
    // slot of idx AND (L-1)): stores X[i] into the input ring and, unless H
    // is null, H[i] into the partition ring at that slot and bin; then
    // writes out[i] = sum over t = 0 .. P-1 of input slot (slot - t) times
    // partition slot (t + 1), both mod P. A null H leaves the partition ring
    // as it is, for when the caller knows it already holds H.
    void pushBins(int32_t idx, int32_t count, const std::complex<double>* X,
                  const std::complex<double>* H, std::complex<double>* out);

private:
    void storePartitionBin(int32_t slot, int32_t bin, std::complex<double> value);
    void collectActivePartitions();

    int32_t L;
    int32_t B;
    int32_t P;
    int32_t binShift;
    std::vector<double> inRe;
    std::vector<double> inIm;
    std::vector<double> partRe;
    std::vector<double> partIm;
    // Non-zero bins per partition slot, and the partitions t (partition
    // slot t + 1) that hold any, in ascending order.
    std::vector<int32_t> nonZeroBins;
    std::vector<int32_t> activePartitions;
    int32_t activeCount = 0;
    bool activeDirty = false;
};
