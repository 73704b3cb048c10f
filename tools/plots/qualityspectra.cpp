// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/plots/qualityspectra.h"

#include "dsp/tonespectrum.h"
#include "effect/quarnel.h"
#include "effect/scopeddenormalguard.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

// Number of settled samples collected per mode; it also sizes the reserve below.
constexpr int kAnalysed = 32768;

std::vector<double> steadyOutput(int32_t rate, int preset, uint32_t quality, double noteHz)
{
    // sampleRate must be set before initAfterCreate and prepare, which follow in that order.
    CQuarnel effect;
    effect.sampleRate = rate;
    effect.initAfterCreate();
    effect.prepare();
    for (uint32_t i = 0; i < effect.getControlCount(); ++i)
    {
        if (effect.isAppendedControl(i))
            continue;
        const ControlDescriptor& d = *effect.getControl(static_cast<int32_t>(i));
        // Maps each preset value onto 0..1 by its range: a control running from 0 to 10 with a
        // preset of 2.5 gets 0.25.
        effect.setNormalized(
            static_cast<int32_t>(i),
            static_cast<float>((d.presetValues[preset] - d.minValue) / (d.maxValue - d.minValue)),
            true);
    }
    // Set after the preset loop, so the requested Quality overrides whatever the preset holds.
    effect.setPlain(QuarnelControl::Quality, static_cast<float>(quality));

    ScopedDenormalGuard guard;
    // Half a second of frames, rate/2, is run and thrown away before any sample is kept.
    const int settle = rate / 2;
    std::vector<double> out;
    out.reserve(kAnalysed);
    for (int n = 0; n < settle + kAnalysed; ++n)
    {
        // A 0.3-amplitude sine goes to both inputs; only the left output, result[0], is kept.
        const float x =
            static_cast<float>(0.3 * std::sin(2.0 * std::numbers::pi * noteHz * n / rate));
        const float in[2] = {x, x};
        float result[2];
        effect.processFrame(in, result, 2, 2);
        if (n >= settle)
            out.push_back(result[0]);
    }
    return out;
}

} // namespace

QualitySpectra::QualitySpectra(int32_t sampleRate, int preset, double noteHz, double lowHz,
                               int points)
{
    const double highHz = sampleRate / 2.0;
    for (int i = 0; i < points; ++i)
        grid.push_back(lowHz * std::pow(highHz / lowHz, static_cast<double>(i) / (points - 1)));

    const char* names[] = {"Standard", "High", "Ultra"};
    for (uint32_t quality = 0; quality < 3; ++quality)
    {
        const ToneSpectrum spectrum(steadyOutput(sampleRate, preset, quality, noteHz), sampleRate);
        const std::vector<double>& power = spectrum.power();
        // The loudest bin is the reference, so each mode's db peaks at 0 dB.
        const double loudest = *std::max_element(power.begin(), power.end());
        Mode mode{names[quality], {}, spectrum.aliasRatioDb(noteHz, 20.0, 20000.0)};
        // Each cell shows its loudest bin, so narrow tones survive the
        // squeeze onto a log axis.
        for (int i = 0; i < points; ++i)
        {
            // Cell edges lie at the geometric midpoints between neighbouring grid points; the
            // outer edges are the grid ends themselves.
            const double from = i == 0 ? grid[0] : std::sqrt(grid[i - 1] * grid[i]);
            const double to = i + 1 == points ? highHz : std::sqrt(grid[i] * grid[i + 1]);
            // Bins run from floor(from/binWidth) to ceil(to/binWidth), clipped to the last bin, so
            // neighbouring cells share their edge bins, and narrow low cells can show the same
            // bin.
            const size_t first = static_cast<size_t>(std::floor(from / spectrum.binWidth()));
            const size_t last = std::min(power.size() - 1,
                                         static_cast<size_t>(std::ceil(to / spectrum.binWidth())));
            // The floor of 1e-30 keeps log10 finite when every bin in a cell is zero.
            double peak = 1e-30;
            for (size_t k = first; k <= last; ++k)
                peak = std::max(peak, power[k]);
            mode.db.push_back(10.0 * std::log10(peak / loudest));
        }
        results.push_back(std::move(mode));
    }
}
