// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

// The spectrum of a steady periodic signal, for judging what a nonlinearity
// made of a tone: the block is Blackman-windowed and transformed; each bin's
// power is split into the harmonics of the tone (within kHarmonicHalfWidth
// bins of a multiple of it) and the rest, which is what folded back from
// above half the sample rate.
// Offline analysis: allocates, not for the audio thread.
class ToneSpectrum
{
public:
    // Bins either side of a harmonic's centre that count as the harmonic. The
    // Blackman main lobe is 3 bins wide each way, but its side lobes (58 dB
    // down, falling by 18 dB an octave) would still put a pure sine's
    // leakage at -57 dB with 4 bins; with 8 it stays below -70 dB.
    static constexpr int kHarmonicHalfWidth = 8;

    // `samples` holds a power-of-two count of samples at `sampleRate`.
    ToneSpectrum(const std::vector<double>& samples, double sampleRate);

    // Power per bin (window-normalised, so a full-scale sine of amplitude A
    // reads A^2 / 2 summed over its lobe), bin k at k * binWidth() Hz.
    const std::vector<double>& power() const { return binPower; }
    double binWidth() const { return width; }

    // Power of the harmonics of `fundamental`, and of everything else, inside
    // low..high Hz.
    double harmonicPower(double fundamental, double low, double high) const;
    double otherPower(double fundamental, double low, double high) const;
    // Their ratio in dB: how far the folded-back energy lies below the
    // harmonics.
    double aliasRatioDb(double fundamental, double low, double high) const;

    // Power of harmonic `number` of `fundamental` (its lobe summed), in dB.
    double harmonicLevelDb(double fundamental, int number) const;

private:
    bool isHarmonicBin(int bin, double fundamental) const;
    // Sums the bins inside low..high whose harmonic-ness is `harmonic`.
    double sum(double fundamental, double low, double high, bool harmonic) const;

    std::vector<double> binPower;
    double width;
};
