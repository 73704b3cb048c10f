// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// Magnitude responses measured from the taps the circuit designers produce:
// each filter is designed exactly as the effect designs it, and its 2048 taps
// are evaluated as an FIR filter at log-spaced frequencies.
class StageResponses
{
public:
    enum class Stage
    {
        ToneStack,
        Input,
        GainStage,
        InterStage,
        Volume,
    };

    StageResponses(int32_t sampleRate, double lowHz, double highHz, int points);

    const std::vector<double>& frequencies() const { return frequencyGrid; }

    // |H| in dB of one model (a tone-stack type for Stage::ToneStack) with
    // the controls at their defaults (Mids 0.5, SlopeShift 1, Gain 0.05,
    // NORMAL, Volume 0.25). guitarType 1 is BASS.
    std::vector<double> magnitudeDb(Stage stage, int32_t model, int32_t guitarType) const;

private:
    int32_t sampleRate;
    std::vector<double> frequencyGrid;
};
