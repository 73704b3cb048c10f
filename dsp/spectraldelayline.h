// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

// The frequency-domain delay line of a uniformly partitioned convolution: two
// rings of P = L/B slots, each slot holding bins 0 .. B-1 of one spectrum,
// one ring for the last P input blocks and one for the P partitions of the
// taps. Slot j of the partition ring holds partition j-1 (mod P). The
// product spectrum of the block at slot s is the sum over t = 0 .. P-1 of
// input slot (s - t) times partition slot (t + 1), both mod P.
//
// Bin 0 of every slot is packed: its real part is the transform's DC bin and
// its imaginary part the Nyquist bin (bin B of the 2B-point transform); both
// are real, so the two parts are multiplied separately.
//
// The product spectra of two consecutive blocks are formed together: they
// share all partitions and all but one input block, so the rings are read
// once for both. Spectra are stored with real and imaginary parts split, and
// partitions whose spectrum is all zeros are skipped: they would add exact
// zeros.
class CSpectralDelayLine
{
public:
    // Bins per group of the rings' layout.
    static constexpr int32_t kGroup = 8;

    CSpectralDelayLine(int32_t L, int32_t B);

    // Stores X and, unless H is null, H at the slot of idx AND (L-1). X and
    // H point at bins 0 .. B of the 2B-point spectra of an input block and
    // of a partition (DC and Nyquist are packed here). A null H leaves the
    // partition ring as it is, for when the caller knows it holds H already.
    void store(int32_t idx, const std::complex<double>* X, const std::complex<double>* H);

    // The product spectrum of the slot of idx from the rings as they are, to
    // out; then stores X and H (as store does) at the next slot and forms its
    // product spectrum, to outNext. out and outNext take bins 0 .. B, DC in
    // bin 0 and Nyquist in bin B, both real.
    void pushBlockPair(int32_t idx, const std::complex<double>* X,
                       const std::complex<double>* H, std::complex<double>* out,
                       std::complex<double>* outNext);

private:
    // Position of the real part of a slot's bin; the imaginary part follows
    // `width` entries later. Bins are grouped by `width` (kGroup, or B when
    // it is smaller), and the slots of a group lie next to each other, so
    // that the multiply-accumulate of a group reads one contiguous run. Each
    // group has one spare slot (index P) that keeps the previous contents of
    // the slot being replaced while the pair is formed.
    size_t offset(int32_t slot, int32_t bin) const
    {
        return static_cast<size_t>((((bin >> widthShift) * (P + 1) + slot) << (widthShift + 1)) +
                                   (bin & (width - 1)));
    }
    void storeBins(double* ring, int32_t slot, const std::complex<double>* X) const;
    // Stores H at a partition slot and keeps the count of its non-zero bins.
    void storePartition(int32_t slot, const std::complex<double>* H);
    void copySlot(std::vector<double>& ring, int32_t from, int32_t to);
    // The slots each term of the two sums reads, for the partitions that
    // are non-zero before or after the store; partitionReplaced tells
    // whether the store wrote a partition.
    void collectTerms(int32_t slot, const std::vector<char>& wasActive, bool partitionReplaced);
    // Per bin of one group, kGroup entries each: the sums of the products of
    // the real parts, of the imaginary parts, and the imaginary parts of the
    // complex products.
    struct GroupSums
    {
        double values[3 * kGroup];
    };
    void sumGroup(const int32_t* inSlots, const int32_t* partSlots, int32_t bin,
                  GroupSums& sums) const;
    // The group's bins of a product spectrum from its sums.
    void writeBins(const GroupSums& sums, int32_t bin, std::complex<double>* out) const;
    void formProducts(std::complex<double>* out, std::complex<double>* outNext);

    int32_t L;
    int32_t B;
    int32_t P;
    int32_t binShift;
    int32_t width;
    int32_t widthShift;
    std::vector<double> inSpec;
    std::vector<double> partSpec;
    // Non-zero bins per partition slot.
    std::vector<int32_t> nonZeroBins;
    std::vector<char> activeBefore;
    // Per term of the sums: input and partition slot of the first block's
    // product, and of the next block's.
    std::vector<int32_t> inSlots;
    std::vector<int32_t> partSlots;
    std::vector<int32_t> nextInSlots;
    std::vector<int32_t> nextPartSlots;
    int32_t termCount = 0;
    // Whether the two sums pair the same partition slots with input slots
    // one block apart, term by term, so that one pass serves both.
    bool termsShared = false;
};
