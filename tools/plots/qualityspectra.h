// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// The spectrum of a steady sine through the whole effect in each Quality
// mode, as the effect renders it: the preset applied the way a host does,
// half a second to settle, then 32768 samples of the left output analysed
// with a Blackman window (ToneSpectrum).
class QualitySpectra
{
public:
    struct Mode
    {
        const char* name;
        // Peak of the bins in each cell of the frequency grid, in dB
        // relative to the loudest bin.
        std::vector<double> db;
        // Energy off the harmonics (20 Hz to 20 kHz) relative to theirs.
        double aliasRatioDb;
    };

    // `points` log-spaced cells from lowHz to half the sample rate.
    QualitySpectra(int32_t sampleRate, int preset, double noteHz, double lowHz, int points);

    const std::vector<double>& frequencies() const { return grid; }
    const std::vector<Mode>& modes() const { return results; }

private:
    std::vector<double> grid;
    std::vector<Mode> results;
};
