// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/circuitfilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using Complex = std::complex<double>;

namespace
{

// Scale of every sampled response bin before the inverse transform.
constexpr double kResponseScale = 4e-4;

size_t at(int32_t i) { return static_cast<size_t>(i); }

} // namespace

CCircuitFilter::CCircuitFilter(int32_t channel, int32_t N, int32_t L, int32_t B, int32_t d)
    : taps(at(N)), N(N), P(L / B), B(B), blockLen(B), F(2 * B), segStart(d), tapOffset(d),
      firstTap(d), endTap(d + B * (L / B)), channel(channel), segBuf(2 * B), outBuf(at(2 * B)),
      inBuf(2 * B), window(at(N)), prodSpec(B + 1), nextProdSpec(B + 1), designSpectrum(at(N)),
      segSpec(B + 1), inSpec(B + 1), blockOut(2 * B), blockTransform(2 * B), delayLine(L, B),
      designFFT(N), impulse(N), partitionGeneration(at(L / B), kMixedGeneration)
{
    reset();
}

CCircuitFilter::CCircuitFilter(ToneStackKind, double, double mids, double, int32_t fs,
                               int32_t channel, int32_t N, int32_t L, int32_t B, int32_t d)
    : CCircuitFilter(channel, N, L, B, d)
{
    designToneStack(0, 0, mids, 1.0, fs);
}

CCircuitFilter::CCircuitFilter(GainStageKind, double, int32_t fs, int32_t channel, int32_t N,
                               int32_t L, int32_t B, int32_t d)
    : CCircuitFilter(channel, N, L, B, d)
{
    designGainStage(0, 0, 0, 1.0, fs);
}

CCircuitFilter::CCircuitFilter(InputStageKind, int32_t fs, int32_t channel, int32_t N, int32_t L,
                               int32_t B, int32_t d)
    : CCircuitFilter(channel, N, L, B, d)
{
    // Model 0 for guitar: C = 100 nF, RL = 100 k, RT = 139 k.
    TransferFunction H;
    H.b1 = 0.01;
    H.a1 = 0.0139;
    H.a0 = 1.0;
    design(H, 1.75, fs);
}

CCircuitFilter::CCircuitFilter(InterStageKind, int32_t fs, int32_t channel, int32_t N, int32_t L,
                               int32_t B, int32_t d)
    : CCircuitFilter(channel, N, L, B, d)
{
    // Model 0 for guitar: C = 100 nF into 100 k, RT = 110 k.
    TransferFunction H;
    H.b1 = 0.01;
    H.a1 = 0.011;
    H.a0 = 1.0;
    design(H, 1.75, fs);
}

CCircuitFilter::CCircuitFilter(VolumeStageKind, double, int32_t fs, int32_t channel, int32_t N,
                               int32_t L, int32_t B, int32_t d)
    : CCircuitFilter(channel, N, L, B, d)
{
    designVolumeStage(0, 0, 1.0, fs);
}

void CCircuitFilter::reset()
{
    std::fill_n(segBuf.data(), F, 0.0);
    std::fill(outBuf.begin(), outBuf.end(), 0.0);
    std::fill_n(inBuf.data(), F, 0.0);
    std::fill_n(prodSpec.data(), B + 1, Complex());
    std::fill(window.begin(), window.end(), 0.0);
    std::fill(designSpectrum.begin(), designSpectrum.end(), Complex());
}

void CCircuitFilter::collectPartition(int32_t end)
{
    std::copy(taps.begin() + segStart + segFilled, taps.begin() + segStart + end,
              segBuf.data() + segFilled);
    segFilled = end;
}

void CCircuitFilter::endBlock()
{
    // The partition just collected is transformed only when its taps may
    // differ from those whose spectrum the delay line holds for it: when
    // they changed inside the block, or since the partition was last
    // transformed.
    const size_t partition = at((segStart - firstTap) / B);
    const bool tapsSteady = segFilled == 0;
    const bool partitionChanged =
        !tapsSteady || partitionGeneration[partition] != tapsGeneration;
    if (partitionChanged)
    {
        collectPartition(B);
        blockTransform.forward(segBuf, segSpec);
        partitionGeneration[partition] = tapsSteady ? tapsGeneration : kMixedGeneration;
    }
    segFilled = 0;
    blockTransform.forward(inBuf, inSpec);
    const Complex* H = partitionChanged ? segSpec.data() : nullptr;

    // This block's product spectrum pairs the spectra of the previous block
    // with the delay line. Every other block it is formed together with the
    // next block's, which pairs the spectra just computed with the same
    // partitions and nearly the same input blocks; in between, the spectra
    // are only stored for the next pair.
    const int32_t idx = segStart - tapOffset;
    const bool formPair = !nextProductReady;
    if (formPair)
        delayLine.pushBlockPair(idx, inSpec.data(), H, prodSpec.data(), nextProdSpec.data());
    else
        delayLine.store(idx + B, inSpec.data(), H);

    // Outputs of the next block: the product spectrum back in the time
    // domain, overlap-added to the tail of the previous one. The inverse
    // transform is unnormalised; the 1/F is applied here. It uses up the
    // product spectrum, which is formed anew for every block.
    blockTransform.inverse(prodSpec, blockOut);
    const double scale = 1.0 / static_cast<double>(F);
    for (int32_t i = 0; i < B; ++i)
        outBuf[at(i)] = blockOut[i] * scale + outBuf[at(B + i)];
    for (int32_t i = B; i < F; ++i)
        outBuf[at(i)] = blockOut[i] * scale;
    if (formPair)
        std::swap(prodSpec, nextProdSpec);
    nextProductReady = formPair;

    pos = 0;
    segStart += B;
    if (segStart >= endTap)
        segStart = firstTap;
}

void CCircuitFilter::setDecay(double rate, int32_t fs)
{
    for (int32_t i = firstTap; i < endTap; ++i)
        window[at(i)] = std::exp(-(static_cast<double>(i) * rate) / static_cast<double>(fs));
    applyTaps();
}

void CCircuitFilter::setOutputScale(double scale)
{
    outputScale = scale;
    applyTaps();
}

void CCircuitFilter::applyTaps()
{
    // The samples of the current block so far were collected under the taps
    // as they are until now.
    collectPartition(pos);
    for (int32_t i = firstTap; i < endTap; ++i)
        taps[at(i)] = window[at(i)] * outputScale * impulse[i];
    ++tapsGeneration;
}

Complex CCircuitFilter::evalResponse(int32_t k, double b3, double b2, double b1, double b0,
                                     double a3, double a2, double a1, double a0,
                                     int32_t fs) const
{
    const double omega = ((static_cast<double>(fs) * 0.5) / (static_cast<double>(N) * 0.5)) * 2.0 *
                         std::numbers::pi * static_cast<double>(k);
    // s = j w, s^2 = -w^2, s^3 = -j w^3.
    const double omega2 = omega * omega;
    const double omega3 = omega2 * omega;
    const double numRe = b0 - b2 * omega2;
    const double numIm = b1 * omega - b3 * omega3;
    const double denRe = a0 - a2 * omega2;
    const double denIm = a1 * omega - a3 * omega3;

    // Complex division scaled by the larger part of the divisor, so that no
    // intermediate overflows; a zero divisor gives parts that are not numbers.
    if (std::abs(denRe) >= std::abs(denIm))
    {
        const double r = denIm / denRe;
        const double d = denRe + denIm * r;
        return Complex((numRe + numIm * r) / d, (numIm - numRe * r) / d);
    }
    const double r = denRe / denIm;
    const double d = denRe * r + denIm;
    return Complex((numRe * r + numIm) / d, (numIm * r - numRe) / d);
}

void CCircuitFilter::setResponseBin(int32_t k, double b3, double b2, double b1, double b0,
                                    double a3, double a2, double a1, double a0, int32_t N,
                                    int32_t fs)
{
    // Only the filter's own design length addresses the spectrum.
    if (N != this->N || k < 0 || k >= N / 2)
        return;
    if (k != 0)
    {
        const Complex v = kResponseScale * evalResponse(k, b3, b2, b1, b0, a3, a2, a1, a0, fs);
        designSpectrum[at(k)] = v;
        designSpectrum[at(N - k)] = std::conj(v);
        return;
    }
    const Complex dc = evalResponse(0, b3, b2, b1, b0, a3, a2, a1, a0, fs);
    designSpectrum[0] = Complex(kResponseScale * dc.real(), 0.0);
    // The Nyquist bin takes the imaginary part of the response there.
    const Complex nyquist = evalResponse(N / 2, b3, b2, b1, b0, a3, a2, a1, a0, fs);
    designSpectrum[at(N / 2)] = Complex(kResponseScale * nyquist.imag(), 0.0);
}

void CCircuitFilter::finishDesign(int32_t N, double gain)
{
    if (N != this->N)
        return;
    const int32_t half = N / 2;
    // DC and Nyquist side by side in bin 0, and the same pair in bin N/2.
    designSpectrum[0] = Complex(designSpectrum[0].real(), designSpectrum[at(half)].real());
    designSpectrum[at(half)] = designSpectrum[0];
    designFFT.inverse(designSpectrum.data());

    // A response that is not finite somewhere (a denominator vanishing on a
    // grid frequency, a knob value that overflows the coefficients) would
    // spread non-numbers over every tap and silence the chain behind the
    // filter for good. Such a design is dropped: the previous impulse
    // response stays in force.
    const Complex* y = designFFT.getWorkA();
    for (int32_t i = 0; i < half; ++i)
        if (!std::isfinite(gain * y[i].real()))
            return;
    for (int32_t i = 0; i < half; ++i)
        impulse[i] = gain * y[i].real();
    for (int32_t i = half + 1; i < impulse.size(); ++i)
        impulse[i] = 0.0;
}

void CCircuitFilter::design(const TransferFunction& H, double gain, int32_t fs)
{
    for (int32_t k = 0; k < N / 2; ++k)
        setResponseBin(k, H.b3, H.b2, H.b1, H.b0, H.a3, H.a2, H.a1, H.a0, N, fs);
    finishDesign(N, gain);
    applyTaps();
}
