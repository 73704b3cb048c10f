// SPDX-License-Identifier: GPL-3.0-or-later
// What the Quality modes do to the sound of the whole chain: how far the
// energy that folded back lies below the harmonics of a note, and that the
// harmonics themselves (the fuzz's character) stay where Standard has them.
#include "dsp/tonespectrum.h"
#include "effect/quarnel.h"
#include "effect/scopeddenormalguard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{

using QuarnelControl::Quality;

constexpr int kAnalysed = 32768;
constexpr int kBoost = 11;
constexpr int kHardRock = 15;

// Applies a factory preset as a host does (Quality stays), then the quality.
void applyPreset(CQuarnel& effect, int preset, ClipQuality quality)
{
    for (uint32_t i = 0; i < effect.getControlCount(); ++i)
    {
        if (effect.isAppendedControl(i))
            continue;
        const ControlDescriptor& d = *effect.getControl(static_cast<int32_t>(i));
        effect.setNormalized(
            static_cast<int32_t>(i),
            static_cast<float>((d.presetValues[preset] - d.minValue) / (d.maxValue - d.minValue)),
            true);
    }
    effect.setPlain(Quality, static_cast<float>(quality));
}

// The left output of a sine of 0.3 peak through the preset, once the filters
// and the gate have settled (half a second).
std::vector<double> steadyOutput(int32_t rate, int preset, ClipQuality quality, double frequency)
{
    CQuarnel effect;
    effect.sampleRate = rate;
    effect.initAfterCreate();
    effect.prepare();
    applyPreset(effect, preset, quality);
    ScopedDenormalGuard guard;
    const int settle = rate / 2;
    std::vector<double> out;
    out.reserve(kAnalysed);
    for (int n = 0; n < settle + kAnalysed; ++n)
    {
        const float x =
            static_cast<float>(0.3 * std::sin(2.0 * std::numbers::pi * frequency * n / rate));
        const float in[2] = {x, x};
        float result[2];
        effect.processFrame(in, result, 2, 2);
        if (n >= settle)
            out.push_back(result[0]);
    }
    return out;
}

const char* name(ClipQuality quality)
{
    return quality == ClipQuality::High    ? "High"
           : quality == ClipQuality::Ultra ? "Ultra"
                                           : "Standard";
}

} // namespace

TEST(QuarnelQuality, FoldedBackEnergyStaysFarBelowTheHarmonics)
{
    // Energy at frequencies that are not harmonics of the note, 20 Hz to
    // 20 kHz, relative to the harmonics'. Standard measures -18.8 dB at
    // worst (1318.5 Hz through "Hard Rock" at 44.1 kHz).
    const struct
    {
        ClipQuality quality;
        double mostDb;
    } limits[] = {{ClipQuality::High, -40.0}, {ClipQuality::Ultra, -55.0}};
    for (int32_t rate : {48000, 44100})
        for (int preset : {kHardRock, kBoost})
            for (double note : {440.0, 1318.5})
                for (const auto& limit : limits)
                {
                    const ToneSpectrum spectrum(steadyOutput(rate, preset, limit.quality, note),
                                                rate);
                    EXPECT_LE(spectrum.aliasRatioDb(note, 20.0, 20000.0), limit.mostDb)
                        << name(limit.quality) << ", preset " << preset << ", " << note << " Hz at "
                        << rate << " Hz";
                }
}

TEST(QuarnelQuality, EveryPresetKeepsItsFirstFiveHarmonics)
{
    // A 220 Hz note: each of its first five harmonics within 1 dB of
    // Standard in every mode, through every factory preset. At 48 kHz the
    // folded-back tones of Standard land on multiples of 20 Hz, so on the
    // harmonics too: a harmonic more than 60 dB below the loudest of the five
    // is mostly folded energy in Standard and is only held to stay that far
    // down (the even harmonics of "Hard Rock" are such).
    constexpr int32_t kRate = 48000;
    constexpr double kNote = 220.0;
    constexpr double kInaudibleDb = 60.0;
    for (int preset = 0; preset < kPresetCount; ++preset)
    {
        const ToneSpectrum standard(steadyOutput(kRate, preset, ClipQuality::Standard, kNote),
                                    kRate);
        double loudest = -1000.0;
        for (int harmonic = 1; harmonic <= 5; ++harmonic)
            loudest = std::max(loudest, standard.harmonicLevelDb(kNote, harmonic));
        for (ClipQuality quality : {ClipQuality::High, ClipQuality::Ultra})
        {
            const ToneSpectrum other(steadyOutput(kRate, preset, quality, kNote), kRate);
            for (int harmonic = 1; harmonic <= 5; ++harmonic)
            {
                const double reference = standard.harmonicLevelDb(kNote, harmonic);
                const double level = other.harmonicLevelDb(kNote, harmonic);
                if (reference > loudest - kInaudibleDb)
                    EXPECT_NEAR(level, reference, 1.0)
                        << name(quality) << ", preset " << preset << ", harmonic " << harmonic;
                else
                    EXPECT_LT(level, loudest - kInaudibleDb)
                        << name(quality) << ", preset " << preset << ", harmonic " << harmonic;
            }
        }
    }
}

TEST(QuarnelQuality, SwitchingWhileProcessingStaysFinite)
{
    // Every change between the three modes in the middle of loud input.
    CQuarnel effect;
    effect.sampleRate = 48000;
    effect.initAfterCreate();
    effect.prepare();
    applyPreset(effect, kHardRock, ClipQuality::Standard);
    ScopedDenormalGuard guard;
    const ClipQuality order[] = {ClipQuality::High,  ClipQuality::Ultra,    ClipQuality::Standard,
                                 ClipQuality::Ultra, ClipQuality::Standard, ClipQuality::High};
    int n = 0;
    for (ClipQuality quality : order)
    {
        effect.setPlain(Quality, static_cast<float>(quality));
        for (int i = 0; i < 480; ++i, ++n)
        {
            const float x = static_cast<float>(std::sin(0.07 * n));
            const float in[2] = {x, -x};
            float out[2];
            effect.processFrame(in, out, 2, 2);
            ASSERT_TRUE(std::isfinite(out[0]) && std::isfinite(out[1]))
                << name(quality) << " " << i;
        }
    }
}
