// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/tonespectrum.h"

#include "dsp/rfft.h"

#include <cmath>
#include <numbers>

ToneSpectrum::ToneSpectrum(const std::vector<double>& samples, double sampleRate)
{
    const int n = static_cast<int>(samples.size());
    // width is the bin spacing in Hz: for example, 48000 Hz over 4096 samples gives about 11.72 Hz
    // per bin, and bin k sits at k * width.
    width = sampleRate / n;
    std::vector<double> windowed(samples.size());
    double windowSquares = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double phase = 2.0 * std::numbers::pi * i / n;
        const double w = 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2.0 * phase);
        windowed[static_cast<size_t>(i)] = w * samples[static_cast<size_t>(i)];
        // windowSquares sums w^2, so the power scale below divides out the energy the Blackman
        // taper removed.
        windowSquares += w * w;
    }
    ARFFT fft(n);
    fft.forward(windowed.data());
    // One-sided power, scaled so that a lobe's bins sum to the mean square.
    binPower.resize(static_cast<size_t>(n / 2 + 1));
    // DC and Nyquist have no mirrored negative-frequency bin, so only the bins between them are
    // doubled.
    for (int k = 0; k <= n / 2; ++k)
        binPower[static_cast<size_t>(k)] =
            (k == 0 || k == n / 2 ? 1.0 : 2.0) * std::norm(fft.getWorkB()[k]) / (n * windowSquares);
}

bool ToneSpectrum::isHarmonicBin(int bin, double fundamental) const
{
    const double frequency = bin * width;
    // With width 10 Hz and fundamental 1000 Hz, bin 101 (1010 Hz) rounds to 1000, 10 Hz away
    // (within 8 * 10 = 80), so it is harmonic. Bin 3 (30 Hz) rounds to 0, which the nearest > 0
    // test rejects, so DC's lobe counts as other power.
    const double nearest = std::round(frequency / fundamental) * fundamental;
    return nearest > 0.0 && std::fabs(frequency - nearest) <= kHarmonicHalfWidth * width;
}

double ToneSpectrum::sum(double fundamental, double low, double high, bool harmonic) const
{
    double total = 0.0;
    for (size_t k = 0; k < binPower.size(); ++k)
    {
        const double frequency = static_cast<double>(k) * width;
        if (frequency >= low && frequency <= high &&
            isHarmonicBin(static_cast<int>(k), fundamental) == harmonic)
            total += binPower[k];
    }
    return total;
}

double ToneSpectrum::harmonicPower(double fundamental, double low, double high) const
{
    return sum(fundamental, low, high, true);
}

double ToneSpectrum::otherPower(double fundamental, double low, double high) const
{
    return sum(fundamental, low, high, false);
}

double ToneSpectrum::aliasRatioDb(double fundamental, double low, double high) const
{
    return 10.0 *
           std::log10(otherPower(fundamental, low, high) / harmonicPower(fundamental, low, high));
}

double ToneSpectrum::harmonicLevelDb(double fundamental, int number) const
{
    const double centre = number * fundamental;
    // For number 3 with the same figures, this sums the harmonic bins from 2920 to 3080 Hz, one
    // lobe.
    return 10.0 * std::log10(sum(fundamental, centre - kHarmonicHalfWidth * width,
                                 centre + kHarmonicHalfWidth * width, true));
}
