// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <complex>
#include <cstddef>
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
// Spectra are stored with real and imaginary parts split, and slots whose
// partition spectrum is all zeros are skipped: they would add exact zeros.
class CSpectralDelayLine
{
public:
    CSpectralDelayLine(int32_t L, int32_t B);

    // The step of `count` consecutive bins idx, idx+1, ... (all in the slot
    // of idx AND (L-1)) of the product spectrum. X and H point at bins 0 .. B
    // of the 2B-point spectra of the last input block and of a partition; the
    // bins are stored at that slot (DC and Nyquist packed into bin 0), H
    // only when not null: a null H leaves the partition ring as it is, for
    // when the caller knows it already holds H. Then for each of the bins
    // out[bin] = sum over t = 0 .. P-1 of input slot (slot - t) times
    // partition slot (t + 1), both mod P; for bin 0 the DC product goes to
    // out[0] and the Nyquist product to out[B], both real.
    void pushBins(int32_t idx, int32_t count, const std::complex<double>* X,
                  const std::complex<double>* H, std::complex<double>* out);

private:
    // Position of the real part of a slot's bin; the imaginary part follows
    // `width` entries later. Bins are grouped by `width` (8, or B when it is
    // smaller), and the slots of a group lie next to each other, so that the
    // multiply-accumulate of a group reads one contiguous run.
    size_t offset(int32_t slot, int32_t bin) const;
    // Stores bins firstBin .. endBin-1 of X at a slot of a ring, the Nyquist
    // bin X[B] as the imaginary part of bin 0.
    void storeBins(double* ring, int32_t slot, int32_t firstBin, int32_t endBin,
                   const std::complex<double>* X) const;
    void storePartitionBin(int32_t slot, int32_t bin, std::complex<double> value);
    void collectActivePartitions();
    std::complex<double> sumBin(int32_t slot, int32_t bin, bool packed) const;

    int32_t L;
    int32_t B;
    int32_t P;
    int32_t binShift;
    int32_t width;
    int32_t widthShift;
    std::vector<double> inSpec;
    std::vector<double> partSpec;
    // Non-zero bins per partition slot, and the partitions t (partition
    // slot t + 1) that hold any, in ascending order.
    std::vector<int32_t> nonZeroBins;
    std::vector<int32_t> activePartitions;
    int32_t activeCount = 0;
    bool activeDirty = false;
};
