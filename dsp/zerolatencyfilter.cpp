// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/zerolatencyfilter.h"
#include "dsp/cpudispatch.h"

#include <cmath>
#include <cstring>

namespace
{

// Doubles per vector of the head's dot product; the history is a whole
// number of them.
constexpr int32_t kLanes = 8;
typedef double Lanes __attribute__((vector_size(kLanes * sizeof(double))));

size_t at(int32_t i)
{
    return static_cast<size_t>(i);
}

// sum_j a[j] * b[j] over count entries, count a multiple of 2 kLanes. Two
// sets of sums keep the additions from waiting on each other. Cloned for
// AVX-512 and AVX2 with FMA and chosen at load time.
ORVEX_DISPATCH_AVX512_AVX2
double dotProduct(const double* __restrict a, const double* __restrict b, int32_t count)
{
    Lanes sums[2] = {};
    for (int32_t j = 0; j < count; j += 2 * kLanes)
        for (int32_t k = 0; k < 2; ++k)
        {
            Lanes x, y;
            std::memcpy(&x, a + j + k * kLanes, sizeof(Lanes));
            std::memcpy(&y, b + j + k * kLanes, sizeof(Lanes));
            sums[k] += x * y;
        }
    const Lanes s = sums[0] + sums[1];
    double total = 0.0;
    for (int32_t k = 0; k < kLanes; ++k)
        total += s[k];
    return total;
}

int32_t roundUpToVectors(int32_t n)
{
    return (n + 2 * kLanes - 1) / (2 * kLanes) * 2 * kLanes;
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
      correction(at(historyLength)), headTaps(at(shape.head)), tapChange(at(shape.head)),
      headWindow(at(shape.head))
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
