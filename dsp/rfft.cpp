// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/rfft.h"
#include "dsp/cpudispatch.h"

#include <cmath>
#include <iostream>
#include <numbers>

using Complex = std::complex<double>;

namespace
{

size_t at(int32_t i) { return static_cast<size_t>(i); }

// Radix-2 decimation in frequency in place on split arrays: natural order in,
// bit-reversed order out. The stages down to span 8 run their butterflies
// over contiguous runs, which vectorise; the last two stages (spans 4 and 2,
// twiddles 1 and sign j) are done together. Cloned for AVX2 with FMA and
// chosen at load time, so the plug-in still runs on any x86-64.
ORVEX_DISPATCH_AVX2
void radix2Stages(double* __restrict re, double* __restrict im, int32_t h, int32_t stages,
                  const double* __restrict cosTable, const double* __restrict sinTable,
                  double sign)
{
    int32_t span = h;
    for (int32_t stage = 0; stage < stages - 2; ++stage, span /= 2)
    {
        const int32_t half = span / 2;
        for (int32_t base = 0; base < h; base += span)
        {
            double* __restrict aRe = re + base;
            double* __restrict aIm = im + base;
            double* __restrict bRe = re + base + half;
            double* __restrict bIm = im + base + half;
            for (int32_t g = 0; g < half; ++g)
            {
                const double c = cosTable[g];
                const double s = sign * sinTable[g];
                const double dRe = aRe[g] - bRe[g];
                const double dIm = aIm[g] - bIm[g];
                aRe[g] += bRe[g];
                aIm[g] += bIm[g];
                bRe[g] = dRe * c - dIm * s;
                bIm[g] = dRe * s + dIm * c;
            }
        }
        cosTable += half;
        sinTable += half;
    }

    if (stages == 1)
    {
        const double x0r = re[0], x0i = im[0];
        re[0] = x0r + re[1];
        im[0] = x0i + im[1];
        re[1] = x0r - re[1];
        im[1] = x0i - im[1];
        return;
    }
    for (int32_t base = 0; base < h; base += 4)
    {
        const double x0r = re[base], x0i = im[base];
        const double x1r = re[base + 1], x1i = im[base + 1];
        const double x2r = re[base + 2], x2i = im[base + 2];
        const double x3r = re[base + 3], x3i = im[base + 3];
        const double y0r = x0r + x2r, y0i = x0i + x2i;
        const double y1r = x1r + x3r, y1i = x1i + x3i;
        const double y2r = x0r - x2r, y2i = x0i - x2i;
        const double y3r = -sign * (x1i - x3i), y3i = sign * (x1r - x3r);
        re[base] = y0r + y1r;
        im[base] = y0i + y1i;
        re[base + 1] = y0r - y1r;
        im[base + 1] = y0i - y1i;
        re[base + 2] = y2r + y3r;
        im[base + 2] = y2i + y3i;
        re[base + 3] = y2r - y3r;
        im[base + 3] = y2i - y3i;
    }
}

// X[k] = (Z[k] + conj Z[h-k] - w[k] j (Z[k] - conj Z[h-k])) / 2 for
// k = 0 .. h, with Z[h] = Z[0]: separates the spectra of the even and odd
// samples that a complex transform carried as real and imaginary parts and
// combines them into bins 0 .. h of the real signal's spectrum.
ORVEX_DISPATCH_AVX512_AVX2
void separateSpectrum(const double* __restrict zRe, const double* __restrict zIm,
                      const double* __restrict wRe, const double* __restrict wIm, int32_t h,
                      double* __restrict xRe, double* __restrict xIm)
{
    for (int32_t k = 0; k <= h; ++k)
    {
        const double ar = zRe[k], ai = zIm[k], br = zRe[h - k], bi = zIm[h - k];
        const double jdr = -(ai + bi), jdi = ar - br; // j (Z[k] - conj Z[h-k])
        xRe[k] = 0.5 * ((ar + br) - (wRe[k] * jdr - wIm[k] * jdi));
        xIm[k] = 0.5 * ((ai - bi) - (wRe[k] * jdi + wIm[k] * jdr));
    }
}

// Z[k] = (X[k] + conj X[h-k] + j (X[k] - conj X[h-k]) conj w[k]) / 2 for
// k = 0 .. h-1: the reverse of separateSpectrum.
ORVEX_DISPATCH_AVX512_AVX2
void combineSpectrum(const Complex* __restrict X, const double* __restrict wRe,
                     const double* __restrict wIm, int32_t h, double* __restrict zRe,
                     double* __restrict zIm)
{
    for (int32_t k = 0; k < h; ++k)
    {
        const double ar = X[k].real(), ai = X[k].imag();
        const double br = X[h - k].real(), bi = X[h - k].imag();
        const double dr = ar - br, di = ai + bi; // X[k] - conj X[h-k]
        const double cwr = wRe[k], cwi = -wIm[k];
        zRe[k] = 0.5 * ((ar + br) - (dr * cwi + di * cwr));
        zIm[k] = 0.5 * ((ai - bi) + (dr * cwr - di * cwi));
    }
}

} // namespace

RFFT::RFFT(int32_t n)
    : n(n), h(n / 2), stages(0), nDouble(static_cast<double>(n)),
      angleStep(2.0 * std::numbers::pi / static_cast<double>(n)), twiddle(at(h + 1)),
      workA(at(n)), workB(at(n)), scratchRe(at(h + 1)), scratchIm(at(h + 1)), bitReversed(at(h)),
      naturalRe(at(h + 1)), naturalIm(at(h + 1)), twiddleRe(at(h + 1)), twiddleIm(at(h + 1))
{
    for (int32_t span = h; span > 1; span /= 2)
        ++stages;
    for (int32_t i = 0; i <= h; ++i)
    {
        const double angle = -(static_cast<double>(i) * angleStep);
        twiddle[at(i)] = Complex(std::cos(angle), std::sin(angle));
        twiddleRe[at(i)] = twiddle[at(i)].real();
        twiddleIm[at(i)] = twiddle[at(i)].imag();
    }
    // The butterflies of a stage of span S need exp(+-j 2 pi g / S) for
    // g < S/2, which is twiddle[g * n / S].
    for (int32_t span = h; span > 1; span /= 2)
    {
        const int32_t stride = n / span;
        for (int32_t g = 0; g < span / 2; ++g)
        {
            const Complex w = twiddle[at(g * stride)];
            stageCos.push_back(w.real());
            stageSin.push_back(-w.imag());
        }
    }
    // The permutation, taken once from bitReverse itself.
    std::vector<Complex> index(at(h));
    for (int32_t i = 0; i < h; ++i)
        index[at(i)] = Complex(static_cast<double>(i), 0.0);
    bitReverse(index.data(), h);
    for (int32_t i = 0; i < h; ++i)
        bitReversed[at(i)] = static_cast<int32_t>(index[at(i)].real());
}

void RFFT::bitReverse(Complex* data, int32_t count) const
{
    int32_t j = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        if (i < j)
            std::swap(data[i], data[j]);
        int32_t m = count / 2;
        while (m > 0 && j >= m)
        {
            j -= m;
            m /= 2;
        }
        j += m;
    }
}

void RFFT::transformScratch(double sign)
{
    radix2Stages(scratchRe.data(), scratchIm.data(), h, stages, stageCos.data(), stageSin.data(),
                 sign);
}

void RFFT::transform(const Complex* data, Complex* out, double sign)
{
    for (int32_t i = 0; i < h; ++i)
    {
        scratchRe[at(i)] = data[i].real();
        scratchIm[at(i)] = data[i].imag();
    }
    transformScratch(sign);
    for (int32_t i = 0; i < h; ++i)
    {
        const size_t r = at(bitReversed[at(i)]);
        out[i] = Complex(scratchRe[r], scratchIm[r]);
    }
}

void RFFT::printEntries(const std::vector<Complex>& entries, char letter, int32_t start,
                        int32_t count) const
{
    if (start < 0 || count <= 0 || count > n - start)
        return;
    for (int32_t i = start; i < start + count; ++i)
        std::cout << letter << "[" << i << "] = " << entries[at(i)] << std::endl;
}

ARFFT::ARFFT(int32_t n) : RFFT(n) {}

void ARFFT::fft(const Complex* data, int32_t count)
{
    if (count == h)
        transform(data, workB.data(), -1.0);
}

void ARFFT::print(int32_t start, int32_t count) const { printEntries(workB, 'F', start, count); }

void ARFFT::forward(const double* x)
{
    // Even samples as real parts, odd samples as imaginary parts, through
    // one complex transform of h points.
    for (int32_t i = 0; i < h; ++i)
    {
        scratchRe[at(i)] = x[2 * i];
        scratchIm[at(i)] = x[2 * i + 1];
    }
    transformScratch(-1.0);
    for (int32_t i = 0; i < h; ++i)
    {
        naturalRe[at(i)] = scratchRe[at(bitReversed[at(i)])];
        naturalIm[at(i)] = scratchIm[at(bitReversed[at(i)])];
    }
    naturalRe[at(h)] = naturalRe[0];
    naturalIm[at(h)] = naturalIm[0];

    // Bins 0 .. h (k = 0 gives DC and Nyquist), then the upper half as the
    // conjugate mirror.
    separateSpectrum(naturalRe.data(), naturalIm.data(), twiddleRe.data(), twiddleIm.data(), h,
                     scratchRe.data(), scratchIm.data());
    Complex* X = workB.data();
    for (int32_t k = 0; k <= h; ++k)
        X[k] = Complex(scratchRe[at(k)], scratchIm[at(k)]);
    for (int32_t k = 1; k < h; ++k)
        X[n - k] = Complex(scratchRe[at(k)], -scratchIm[at(k)]);
}

BRFFT::BRFFT(int32_t n) : RFFT(n) {}

void BRFFT::fft(const Complex* data, int32_t count)
{
    if (count == h)
        transform(data, workA.data(), 1.0);
}

void BRFFT::print(int32_t start, int32_t count) const { printEntries(workA, 'f', start, count); }

void BRFFT::inverse(Complex* X)
{
    // Pack the half spectrum into the spectrum of h complex values whose
    // real and imaginary parts transform back into the even and odd samples.
    // X is only read.
    combineSpectrum(X, twiddleRe.data(), twiddleIm.data(), h, scratchRe.data(), scratchIm.data());
    transformScratch(1.0);
    // z[m] = h (x[2m] + j x[2m+1]), read through the bit reversal.
    for (int32_t m = 0; m < h; ++m)
    {
        const size_t r = at(bitReversed[at(m)]);
        workA[at(2 * m)] = Complex(2.0 * scratchRe[r], 0.0);
        workA[at(2 * m + 1)] = Complex(2.0 * scratchIm[r], 0.0);
    }
}

void BRFFT::normalize()
{
    // A complex multiplication by (1/n, 0), written out.
    const double scale = 1.0 / nDouble;
    double* values = reinterpret_cast<double*>(workA.data());
    for (int32_t i = 0; i < 2 * n; ++i)
        values[i] *= scale;
}
