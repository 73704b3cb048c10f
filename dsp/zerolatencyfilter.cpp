// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/zerolatencyfilter.h"
#include "dsp/cpudispatch.h"

#include <cmath>
#include <cstring>

namespace
{

// Doubles per vector of the head's multiply-add; its sums are a whole
// number of them.
constexpr int32_t kLanes = 8;
typedef double Lanes __attribute__((vector_size(kLanes * sizeof(double))));

size_t at(int32_t i)
{
    return static_cast<size_t>(i);
}

// sums[k] += taps[k] * x over count entries, count a multiple of kLanes.
// Cloned for AVX-512 and AVX2 with FMA and chosen at load time.
ORVEX_DISPATCH_AVX512_AVX2
void multiplyAdd(double* __restrict sums, const double* __restrict taps, double x, int32_t count)
{
    for (int32_t j = 0; j < count; j += kLanes)
    {
        Lanes s, h;
        std::memcpy(&s, sums + j, sizeof(Lanes));
        std::memcpy(&h, taps + j, sizeof(Lanes));
        s += h * x;
        std::memcpy(sums + j, &s, sizeof(Lanes));
    }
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
    : headLength(shape.head), pendingLength(roundUpToVectors(shape.head)), delay(shape.delay),
      tail(makeTail(shape)), headTaps(at(pendingLength)), pending(at(2 * pendingLength)),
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

void CZeroLatencyFilter::addToPending(double x)
{
    multiplyAdd(&pending[at(oldest)], headTaps.data(), x, pendingLength);
}

void CZeroLatencyFilter::updateHead()
{
    const CImpulseBuffer& impulse = tail.getImpulse();
    for (int32_t i = 0; i < headLength; ++i)
        headTaps[at(i)] = headWindow[at(i)] * outputScale * impulse[i];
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
