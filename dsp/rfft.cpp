// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/rfft.h"

#include <cmath>
#include <iostream>
#include <numbers>

using Complex = std::complex<double>;

RFFT::RFFT(int32_t n)
    : n(n), h(n / 2), stages(0), nDouble(static_cast<double>(n)),
      angleStep(2.0 * std::numbers::pi / static_cast<double>(n)),
      twiddle(static_cast<size_t>(h + 1)), workA(static_cast<size_t>(n)),
      workB(static_cast<size_t>(n)), scratchRe(static_cast<size_t>(h)),
      scratchIm(static_cast<size_t>(h))
{
    for (int32_t span = h; span > 1; span /= 2)
        ++stages;
    for (int32_t i = 0; i <= h; ++i)
    {
        const double angle = -(static_cast<double>(i) * angleStep);
        twiddle[static_cast<size_t>(i)] = Complex(std::cos(angle), std::sin(angle));
    }
    // The butterflies of a stage of span S need exp(+-j 2 pi g / S) for
    // g < S/2, which is twiddle[g * n / S]: copied per stage into
    // contiguous arrays.
    for (int32_t span = h; span > 1; span /= 2)
    {
        const int32_t stride = n / span;
        for (int32_t g = 0; g < span / 2; ++g)
        {
            const Complex w = twiddle[static_cast<size_t>(g * stride)];
            stageCos.push_back(w.real());
            stageSin.push_back(-w.imag());
        }
    }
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

template <int Sign> void RFFT::transform(const Complex* data, Complex* out)
{
    double* __restrict re = scratchRe.data();
    double* __restrict im = scratchIm.data();
    for (int32_t i = 0; i < h; ++i)
    {
        re[i] = data[i].real();
        im[i] = data[i].imag();
    }

    // Butterflies of the stages of span h down to 8 run over contiguous
    // runs of at least four, which vectorise.
    const double* __restrict cosTable = stageCos.data();
    const double* __restrict sinTable = stageSin.data();
    int32_t span = h;
    int32_t stage = 0;
    for (; stage < stages - 2; ++stage, span /= 2)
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
                const double s = Sign * sinTable[g];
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

    if (stages >= 2)
    {
        // The last two stages (spans 4 and 2) together: their twiddles are
        // 1 and exp(Sign j pi / 2) = Sign j.
        for (int32_t base = 0; base < h; base += 4)
        {
            const double x0r = re[base], x0i = im[base];
            const double x1r = re[base + 1], x1i = im[base + 1];
            const double x2r = re[base + 2], x2i = im[base + 2];
            const double x3r = re[base + 3], x3i = im[base + 3];
            const double y0r = x0r + x2r, y0i = x0i + x2i;
            const double y1r = x1r + x3r, y1i = x1i + x3i;
            const double y2r = x0r - x2r, y2i = x0i - x2i;
            const double y3r = -Sign * (x1i - x3i), y3i = Sign * (x1r - x3r);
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
    else if (stages == 1)
    {
        const double x0r = re[0], x0i = im[0];
        re[0] = x0r + re[1];
        im[0] = x0i + im[1];
        re[1] = x0r - re[1];
        im[1] = x0i - im[1];
    }

    for (int32_t i = 0; i < h; ++i)
        out[i] = Complex(re[i], im[i]);
    bitReverse(out, h);
}

void RFFT::printEntries(const std::vector<Complex>& entries, char letter, int32_t start,
                        int32_t count) const
{
    if (start < 0 || count <= 0 || count > n - start)
        return;
    for (int32_t i = start; i < start + count; ++i)
        std::cout << letter << "[" << i << "] = " << entries[static_cast<size_t>(i)] << std::endl;
}

ARFFT::ARFFT(int32_t n) : RFFT(n), packBuf(static_cast<size_t>(n / 2)) {}

void ARFFT::fft(const Complex* data, int32_t count)
{
    if (count == h)
        transform<-1>(data, workB.data());
}

void ARFFT::print(int32_t start, int32_t count) const { printEntries(workB, 'F', start, count); }

void ARFFT::forward(const double* x)
{
    for (int32_t i = 0; i < h; ++i)
        packBuf[static_cast<size_t>(i)] = Complex(x[2 * i], x[2 * i + 1]);
    fft(packBuf.data(), h);

    // Separate the spectra of the even and odd samples, which the complex
    // transform carried as its real and imaginary parts, and combine them
    // into the spectrum of the n real samples. Z[h] = Z[0] makes i = 0 give
    // the DC bin (sum) and the Nyquist bin (difference).
    Complex* Z = workB.data();
    const Complex j(0.0, 1.0);
    Z[h] = Z[0];
    for (int32_t i = 0; i <= h / 2; ++i)
    {
        const Complex zi = Z[i];
        const Complex zh = Z[h - i];
        const Complex low = 0.5 * (zi + std::conj(zh) - twiddle[static_cast<size_t>(i)] * j *
                                                            (zi - std::conj(zh)));
        const Complex high = 0.5 * (zh + std::conj(zi) - twiddle[static_cast<size_t>(h - i)] *
                                                             j * (zh - std::conj(zi)));
        Z[i] = low;
        Z[h - i] = high;
    }
    for (int32_t i = 1; i < h; ++i)
        Z[n - i] = std::conj(Z[i]);
}

BRFFT::BRFFT(int32_t n) : RFFT(n) {}

void BRFFT::fft(const Complex* data, int32_t count)
{
    if (count == h)
        transform<+1>(data, workA.data());
}

void BRFFT::print(int32_t start, int32_t count) const { printEntries(workA, 'f', start, count); }

void BRFFT::inverse(Complex* X)
{
    // The reverse of forward's separation: pack the half spectrum into the
    // spectrum of h complex values whose real and imaginary parts are the
    // even and odd samples.
    const Complex j(0.0, 1.0);
    for (int32_t i = 0; i <= h / 2; ++i)
    {
        const Complex xi = X[i];
        const Complex xh = X[h - i];
        const Complex low =
            0.5 * (xi + std::conj(xh) + j * (xi - std::conj(xh)) *
                                            std::conj(twiddle[static_cast<size_t>(i)]));
        const Complex high =
            0.5 * (xh + std::conj(xi) + j * (xh - std::conj(xi)) *
                                            std::conj(twiddle[static_cast<size_t>(h - i)]));
        X[i] = low;
        X[h - i] = high;
    }
    fft(X, h);
    // Unpack downwards so that entry m is read before 2m and 2m+1 are written.
    for (int32_t m = h - 1; m >= 0; --m)
    {
        const Complex z = workA[static_cast<size_t>(m)];
        workA[static_cast<size_t>(2 * m + 1)] = Complex(2.0 * z.imag(), 0.0);
        workA[static_cast<size_t>(2 * m)] = Complex(2.0 * z.real(), 0.0);
    }
}

void BRFFT::normalize()
{
    const Complex scale(1.0 / nDouble, 0.0);
    for (Complex& v : workA)
        v *= scale;
}
