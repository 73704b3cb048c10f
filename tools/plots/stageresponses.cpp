// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/plots/stageresponses.h"

#include "dsp/circuitfilter.h"

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>

namespace
{

// Both lengths and the partition size are passed unchanged to every design below. magnitudeDb then
// evaluates every tap the filter reports, so a larger value makes each frequency point cost
// proportionally more.
constexpr int32_t kLength = 2048;
constexpr int32_t kPartition = 64;

// Default knob positions of the fuzz's controls.
constexpr double kMids = 0.5;
constexpr double kSlopeShift = 1.0;
constexpr double kGain = 0.05;
constexpr double kVolume = 0.25;

// Builds one stage's filter at rate fs and designs it with the default knob values above. Each
// case constructs the filter with its stage's kind and then calls the matching design method, so
// the two must stay paired when a stage is added.
std::unique_ptr<CCircuitFilter> designed(StageResponses::Stage stage, int32_t model,
                                         int32_t guitarType, int32_t fs)
{
    using Stage = StageResponses::Stage;
    using F = CCircuitFilter;
    std::unique_ptr<F> filter;
    switch (stage)
    {
    case Stage::ToneStack:
        filter = std::make_unique<F>(F::kToneStack, 0.5, kMids, 0.5, fs, 0, kLength, kLength,
                                     kPartition, 0);
        filter->designToneStack(model, guitarType, kMids, kSlopeShift, fs);
        break;
    case Stage::Input:
        filter = std::make_unique<F>(F::kInputStage, fs, 0, kLength, kLength, kPartition, 0);
        filter->designInputStage(model, guitarType, fs);
        break;
    case Stage::GainStage:
        filter = std::make_unique<F>(F::kGainStage, 1.0, fs, 0, kLength, kLength, kPartition, 0);
        filter->designGainStage(model, guitarType, 0, kGain, fs);
        break;
    case Stage::InterStage:
        filter = std::make_unique<F>(F::kInterStage, fs, 0, kLength, kLength, kPartition, 0);
        filter->designInterStage(model, guitarType, fs);
        break;
    case Stage::Volume:
        filter = std::make_unique<F>(F::kVolumeStage, 1.0, fs, 0, kLength, kLength, kPartition, 0);
        filter->designVolumeStage(model, guitarType, kVolume, fs);
        break;
    }
    // A new filter's window is closed; open it as the effect does.
    filter->setDecay(0.0, fs);
    return filter;
}

} // namespace

// Spaces the points geometrically from lowHz to highHz, both included. With 20, 20000 and 4 points
// the ratio is 1000 and the exponents are 0, 1/3, 2/3 and 1, giving 20, 200, 2000 and 20000 Hz. It
// needs at least two points for both endpoints to appear.
StageResponses::StageResponses(int32_t sampleRate, double lowHz, double highHz, int points)
    : sampleRate(sampleRate)
{
    for (int i = 0; i < points; ++i)
        frequencyGrid.push_back(lowHz * std::pow(highHz / lowHz, i / (points - 1.0)));
}

// Designs a fresh filter on every call, so a result never depends on an earlier one.
std::vector<double> StageResponses::magnitudeDb(Stage stage, int32_t model,
                                                int32_t guitarType) const
{
    const std::unique_ptr<CCircuitFilter> filter = designed(stage, model, guitarType, sampleRate);
    const double* taps = filter->getTaps();
    std::vector<double> db;
    for (double f : frequencyGrid)
    {
        // The FIR response at f: sum of taps[n] e^{-j w n}, by a rotating phasor.
        const double w = 2.0 * std::numbers::pi * f / sampleRate;
        // One complex multiply per tap advances the phasor by -w, which replaces a sine and a
        // cosine per tap.
        const std::complex<double> step = std::polar(1.0, -w);
        std::complex<double> phasor = 1.0;
        std::complex<double> sum = 0.0;
        for (int32_t n = 0; n < filter->getLength(); ++n)
        {
            sum += taps[n] * phasor;
            phasor *= step;
        }
        // Clamps |H| at 1e-12, so a perfect null reads -240 dB rather than log10(0), which is
        // minus infinity.
        db.push_back(20.0 * std::log10(std::max(std::abs(sum), 1e-12)));
    }
    return db;
}
