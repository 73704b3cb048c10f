// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

// Discrete Fourier transforms of real signals of one fixed length n (a power
// of two, at least 4), computed through a complex radix-2 transform of
// h = n/2 points. RFFT holds what both directions share; ARFFT turns n real
// samples into their full n-point spectrum (in workB), BRFFT turns the
// spectrum of a real signal back into n real samples (in workA). Double
// precision throughout, unnormalised in both directions.
//
// An object is used by one thread at a time: a transform writes the object's
// work arrays, and its result stays there until the next transform.
class RFFT
{
public:
    explicit RFFT(int32_t n);
    virtual ~RFFT() = default;
    RFFT(const RFFT&) = delete;
    RFFT& operator=(const RFFT&) = delete;

    // Complex transform of count = h values from data into the work array of
    // the direction (data is left unchanged). Any other count is ignored: the
    // stage count and the scratch space are those of the constructor's n.
    virtual void fft(const std::complex<double>*, int32_t) {}
    // Writes work entries start .. start+count-1, one line each, to stdout;
    // nothing unless the whole range lies inside 0 .. n-1 and count > 0.
    virtual void print(int32_t, int32_t) const {}
    virtual void printAll() const {}
    // x: n real samples; workB[k] = sum_m x[m] exp(-j 2 pi k m / n).
    virtual void forward(const double*) {}
    // X: n bins of a real signal's spectrum, of which X[0..h] are read;
    // workA[m] = (n x[m], 0).
    virtual void inverse(std::complex<double>*) {}

    // In-place bit-reversal permutation of count entries.
    void bitReverse(std::complex<double>* data, int32_t count) const;

    const std::complex<double>* getWorkA() const { return workA.data(); }
    const std::complex<double>* getWorkB() const { return workB.data(); }

protected:
    // Radix-2 decimation in frequency over the h values in scratchRe/Im,
    // natural order in, bit-reversed order out; sign is the exponent's sign.
    void transformScratch(double sign);
    // The complex transform of data into out, in natural order.
    void transform(const std::complex<double>* data, std::complex<double>* out, double sign);
    void printEntries(const std::vector<std::complex<double>>& entries, char letter, int32_t start,
                      int32_t count) const;

    int32_t n;
    int32_t h;
    int32_t stages;
    double nDouble;
    double angleStep;
    // twiddle[i] = exp(-j 2 pi i / n), i = 0 .. h.
    std::vector<std::complex<double>> twiddle;
    std::vector<std::complex<double>> workA;
    std::vector<std::complex<double>> workB;
    // Split real/imaginary values of the complex transform (h + 1 entries,
    // room for the Nyquist bin of the separated spectrum), and the
    // bit-reversal permutation (bin i of the transform is scratch entry
    // bitReversed[i]), so that the real transforms' passes read natural
    // order.
    std::vector<double> scratchRe;
    std::vector<double> scratchIm;
    std::vector<int32_t> bitReversed;
    // The complex transform's output in natural order, h + 1 entries (the
    // last repeats the first), and the twiddles split, for the separation
    // passes.
    std::vector<double> naturalRe;
    std::vector<double> naturalIm;
    std::vector<double> twiddleRe;
    std::vector<double> twiddleIm;

private:
    // Per-stage twiddles cos and sin of 2 pi g / span for g < span/2, stages
    // laid end to end, contiguous so that the butterflies vectorise.
    std::vector<double> stageCos;
    std::vector<double> stageSin;
};

// Real samples to spectrum.
class ARFFT : public RFFT
{
public:
    explicit ARFFT(int32_t n);
    void fft(const std::complex<double>* data, int32_t count) override;
    void print(int32_t start, int32_t count) const override;
    void printAll() const override { print(0, n); }
    void forward(const double* x) override;
};

// Spectrum to real samples.
class BRFFT : public RFFT
{
public:
    explicit BRFFT(int32_t n);
    void fft(const std::complex<double>* data, int32_t count) override;
    void print(int32_t start, int32_t count) const override;
    void printAll() const override { print(0, n); }
    void inverse(std::complex<double>* X) override;
    // workA *= 1/n.
    void normalize();
};
