// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/circuitfilter.h"
#include "dsp/rfft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using Complex = std::complex<double>;

namespace
{

constexpr int32_t kFs = 48000;
// At 48 kHz, 2048 taps space the design grid 23.4375 Hz apart.
constexpr int32_t kN = 2048;
// A design's pass-band gain per unit of stage gain: 4e-4 * N.
constexpr double kDesignScale = 4e-4 * kN;

// A filter at the effect's sizes whose taps equal its impulse response.
std::unique_ptr<CCircuitFilter> makeFilter()
{
    auto filter = std::make_unique<CCircuitFilter>(CCircuitFilter::kInterStage, kFs, 0, kN, kN,
                                                   64, 0);
    // Zero decay and an output scale of one leave the taps exactly as the design made them.
    filter->setDecay(0.0, kFs);
    filter->setOutputScale(1.0);
    return filter;
}

std::vector<double> tapsOf(const CCircuitFilter& filter)
{
    // The taps are copied, so a later design cannot change a snapshot taken earlier.
    return {filter.getTaps(), filter.getTaps() + filter.getLength()};
}

// The taps' frequency response at f Hz.
Complex responseAt(const std::vector<double>& taps, double f)
{
    // The response is a direct sum over all taps, with no FFT involved.
    Complex sum;
    for (size_t i = 0; i < taps.size(); ++i)
        sum += taps[i] * std::polar(1.0, -2.0 * std::numbers::pi * f * static_cast<double>(i) / kFs);
    return sum;
}

TEST(Design, UnityResponseGivesOneTapOfTheDesignScale)
{
    const std::unique_ptr<CCircuitFilter> owner = makeFilter();
    CCircuitFilter& filter = *owner;
    // Every bin is given the same flat response of one.
    for (int32_t k = 0; k < kN / 2; ++k)
        filter.setResponseBin(k, 0, 0, 0, 1, 0, 0, 0, 1, kN, kFs);
    filter.finishDesign(kN, 1.75);
    filter.applyTaps();
    // The stage gain of 1.75 times the design scale 4e-4 · 2048 = 0.8192 gives 1.4336. A flat
    // response puts all of that in tap 0.
    EXPECT_NEAR(filter.getTaps()[0], 1.4336, 1e-12);
    for (int32_t i = 1; i < kN; ++i)
        ASSERT_NEAR(filter.getTaps()[i], 0.0, 1e-12) << "tap " << i;
}

TEST(Design, FirstOrderHighPassExampleMeasures1300At1kHz)
{
    const std::unique_ptr<CCircuitFilter> owner = makeFilter();
    CCircuitFilter& filter = *owner;
    for (int32_t k = 0; k < kN / 2; ++k)
        filter.setResponseBin(k, 0, 0, 0.01, 0, 0, 0, 0.011, 1, kN, kFs);
    filter.finishDesign(kN, 1.75);
    filter.applyTaps();
    // The magnitude at 1 kHz is measured by responseAt on the finished taps.
    EXPECT_NEAR(std::abs(responseAt(tapsOf(filter), 1000.0)), 1.300, 5e-4);
}

TEST(Design, IndicesOutsideTheTablesKeepThePreviousResponse)
{
    const std::unique_ptr<CCircuitFilter> owner = makeFilter();
    CCircuitFilter& filter = *owner;
    // Each case calls a design with an index past the end of its table or below zero.
    const std::pair<const char*, std::function<void(CCircuitFilter&)>> cases[] = {
        {"tone stack 20", [](CCircuitFilter& f) { f.designToneStack(20, 0, 0.5, 1.0, kFs); }},
        {"tone stack -1", [](CCircuitFilter& f) { f.designToneStack(-1, 1, 0.5, 1.0, kFs); }},
        {"gain stage 17", [](CCircuitFilter& f) { f.designGainStage(17, 0, 0, 0.5, kFs); }},
        {"input stage -3", [](CCircuitFilter& f) { f.designInputStage(-3, 0, kFs); }},
        {"inter-stage 17", [](CCircuitFilter& f) { f.designInterStage(17, 1, kFs); }},
        {"volume stage 1000", [](CCircuitFilter& f) { f.designVolumeStage(1000, 0, 0.5, kFs); }},
    };
    // A valid design comes first, so there are taps to keep.
    filter.designToneStack(5, 0, 0.3, 1.2, kFs);
    const std::vector<double> before = tapsOf(filter);
    for (const auto& [name, design] : cases)
    {
        // All cases run in turn on one filter and are compared with the same snapshot, so none may
        // change the taps.
        design(filter);
        EXPECT_EQ(tapsOf(filter), before) << name;
    }
}

// A response that is not finite somewhere must not reach the taps: the
// previous design stays in force.
TEST(Design, NonFiniteResponsesKeepThePreviousTaps)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<const char*, std::function<void(CCircuitFilter&)>> cases[] = {
        {"volume NaN", [=](CCircuitFilter& f) { f.designVolumeStage(0, 0, nan, kFs); }},
        {"volume infinite", [=](CCircuitFilter& f) { f.designVolumeStage(3, 1, inf, kFs); }},
        {"gain infinite", [=](CCircuitFilter& f) { f.designGainStage(2, 0, 1, inf, kFs); }},
        {"mids NaN", [=](CCircuitFilter& f) { f.designToneStack(4, 0, nan, 1.0, kFs); }},
        {"zero denominator at DC",
         [](CCircuitFilter& f)
         {
             for (int32_t k = 0; k < kN / 2; ++k)
                 f.setResponseBin(k, 0, 0, 1, 0, 0, 0, 1, 0, kN, kFs);
             f.finishDesign(kN, 1.75);
             f.applyTaps();
         }},
    };
    for (const auto& [name, design] : cases)
    {
        // Each case gets a fresh filter, so a design one case lets through cannot hide another
        // case's.
        const std::unique_ptr<CCircuitFilter> owner = makeFilter();
        CCircuitFilter& filter = *owner;
        // A valid gain-stage design sets the taps that the non-finite design must leave alone.
        filter.designGainStage(1, 0, 0, 0.5, kFs);
        const std::vector<double> before = tapsOf(filter);
        design(filter);
        EXPECT_EQ(tapsOf(filter), before) << name;
    }
}

// The analogue prototypes, written from the circuits' component values.
struct StageCase
{
    std::string name;
    std::function<void(CCircuitFilter&)> design;
    std::function<Complex(Complex s)> analogue;
    double stageGain;
};

// The corner sits at 1 / (2π · C · RT) and the pass-band gain is RL / RT. Example, input stage 0:
// C = 1e-7 and RT = 139000 give about 11.45 Hz, with a gain of 100000 / 139000 ≈ 0.72.
std::function<Complex(Complex)> firstOrderHighPass(double C, double RL, double RT)
{
    return [=](Complex s) { return C * RL * s / (C * RT * s + 1.0); };
}

std::function<Complex(Complex)> gainStage(double G, double Rp, double Re, double Rs, double C1,
                                          double C2)
{
    return [=](Complex s)
    {
        // G places the pot's wiper: G · Rp of the pot lies in the wiper's resistance, together
        // with Re.
        const double wiper = G * Rp + Re;
        const double a2 = C1 * C2 * (wiper * (1.0 - G) * Rp + (Rp + Re) * Rs);
        const double a1 = C1 * (wiper + Rs) + C2 * (Rp + Re);
        // A second-order high-pass whose numerator carries the factor 1e5.
        return 1e5 * C1 * C2 * wiper * s * s / (a2 * s * s + a1 * s + 1.0);
    };
}

std::function<Complex(Complex)> volumeStage(double V, double Ca, double Cb, double Rb)
{
    // Ra is fixed at 100 k for every volume stage.
    const double Ra = 1e5;
    return [=](Complex s)
    {
        // A second-order high-pass whose gain at high frequencies tends to V.
        return V * Ca * Cb * Ra * Rb * s * s /
               (Ca * Cb * Ra * Rb * s * s + ((Ca + Cb) * Ra + Ca * Rb) * s + 1.0);
    };
}

// The three-knob tone stack with source resistance 1 k.
std::function<Complex(Complex)> toneStack(double m, double S, double C1, double C2, double R1,
                                          double R2, double RT)
{
    return [=](Complex s)
    {
        const double RS = 1000.0;
        // S scales R1, as the designs' S argument does.
        const double R1s = S * R1;
        const Complex num = m * C1 * C2 * R1s * R2 * RT * s * s + C2 * R2 * (R1s + RT) * s +
                            ((1.0 - m) * RT + R2);
        const Complex den = C1 * C2 * (R1s * R2 * RT + RS * R2 * RT + RS * R1s * RT + RS * R1s * R2) * s * s +
                            (C1 * R1s * RT + C2 * R2 * RT + C2 * RS * RT + C1 * RS * RT +
                             (C1 + C2) * R1s * R2 + C1 * RS * R2 + C2 * RS * R1s) * s +
                            (R1s + RT + R2 + RS);
        return num / den;
    };
}

std::vector<StageCase> stageCases()
{
    std::vector<StageCase> cases;
    for (int32_t bass = 0; bass <= 1; ++bass)
    {
        // Doubling every capacitor halves each corner. Example: the input stage's 11.45 Hz becomes
        // about 5.7 Hz.
        const double c = bass == 1 ? 2.0 : 1.0; // every capacitor doubles for bass
        // Each case pairs a design call with its analogue prototype and the stage gain its design
        // applies, named with the guitar or bass variant.
        auto add = [&](const std::string& name, std::function<void(CCircuitFilter&)> design,
                       std::function<Complex(Complex)> analogue, double gain)
        {
            cases.push_back({name + (bass == 1 ? ", bass" : ", guitar"), std::move(design),
                             std::move(analogue), gain});
        };
        add("input stage 0", [=](CCircuitFilter& f) { f.designInputStage(0, bass, kFs); },
            firstOrderHighPass(c * 1e-7, 100000, 139000), 1.75);
        add("input stage 6", [=](CCircuitFilter& f) { f.designInputStage(6, bass, kFs); },
            firstOrderHighPass(c * 1e-7, 82000, 115000), 1.75);
        add("inter-stage 1", [=](CCircuitFilter& f) { f.designInterStage(1, bass, kFs); },
            firstOrderHighPass(c * 4.7e-8, 100000, 107500), 1.75);
        add("gain stage 0, G 0.3", [=](CCircuitFilter& f) { f.designGainStage(0, bass, 0, 0.3, kFs); },
            gainStage(0.3, 100000, 1000, 110000, c * 1e-7, c * 1e-7), 1.75);
        add("gain stage 3, G 1, LOWCUT",
            [=](CCircuitFilter& f) { f.designGainStage(3, bass, 1, 1.0, kFs); },
            gainStage(1.0, 100000, 1000, 108200, 0.1 * c * 1.2e-7, 0.1 * c * 1e-6), 1.75);
        add("gain stage 16, G 0.7", [=](CCircuitFilter& f) { f.designGainStage(16, bass, 0, 0.7, kFs); },
            gainStage(0.7, 150000, 1000, 108200, c * 1e-7, c * 1e-6), 1.75);
        add("volume stage 9, V 0.7",
            [=](CCircuitFilter& f) { f.designVolumeStage(9, bass, 0.7, kFs); },
            volumeStage(0.7, c * 1e-6, c * 1e-7, 100000), 1.75);
        add("volume stage 16, V 0.4",
            [=](CCircuitFilter& f) { f.designVolumeStage(16, bass, 0.4, kFs); },
            volumeStage(0.4, c * 1e-6, c * 1e-7, 150000), 1.75);
        add("tone stack 0 t2022", [=](CCircuitFilter& f) { f.designToneStack(0, bass, 0.5, 1.0, kFs); },
            toneStack(0.5, 1.0, c * 1e-8, c * 3.9e-9, 20000, 22000, 100000), 1.4);
        add("tone stack 7 t3922a, S 1.5",
            [=](CCircuitFilter& f) { f.designToneStack(7, bass, 0.9, 1.5, kFs); },
            toneStack(0.9, 1.5, c * 1e-8, c * 4e-9, 39000, 22000, 150000), 1.4);
        add("tone stack 10 tScoop, m 0.2, S 2",
            [=](CCircuitFilter& f) { f.designToneStack(10, bass, 0.2, 2.0, kFs); },
            toneStack(0.2, 2.0, c * 3.3e-9, c * 1e-9, 470000, 470000, 1000000), 1.0);
        add("tone stack 16 tMidCut1, m 0.8",
            [=](CCircuitFilter& f) { f.designToneStack(16, bass, 0.8, 1.0, kFs); },
            [=](Complex s)
            {
                const double C1 = c * 1e-8, C2 = c * 1e-9;
                // With m = 0.8 this gives x = 1.6 · 0.8 − 0.7 = 0.58.
                const double x = 1.6 * 0.8 - 0.7; // the pot taper above its midpoint
                return (C1 * C2 * (1e10 + 2e11 * x) * s * s + (2e5 * C2 + 1e6 * C1 * x) * s + 1.0) /
                       (C1 * C2 * (1.02e10 + 2e11 * x) * s * s +
                        (101000 * C1 + 2e5 * C2 + 1e6 * C1 * x) * s + 1.0);
            },
            0.75);
        add("tone stack 19 tBypass", [=](CCircuitFilter& f) { f.designToneStack(19, bass, 0.5, 1.0, kFs); },
            [=](Complex s)
            {
                const double C = c * 1e-7;
                return C * C * 1e5 * s / (C * C * 251000 * s + 2.0 * C);
            },
            1.4);
    }
    return cases;
}

// The taps' spectrum (one real FFT of the N taps) on the design grid from
// 400 Hz to 10 kHz equals the analogue response times 4e-4 N times the stage
// gain within 2.5 % of the band's peak. The DC/Nyquist packing of the design
// adds a small offset of about the imaginary part of the response at Nyquist
// to every bin (1.5 % of the peak for the brightest tone stacks), so the
// error is measured against the peak rather than the local value. Outside
// that band the design departs further from the circuit: the truncation to
// N/2 taps cuts the long responses of corners near 10 Hz short, and near
// Nyquist the packing dominates.
TEST(Design, MeasuredResponsesFollowTheAnalogueCircuits)
{
    // A single real FFT serves every case. It is refilled from each design's taps.
    ARFFT fft(kN);
    for (const StageCase& c : stageCases())
    {
        const std::unique_ptr<CCircuitFilter> owner = makeFilter();
        c.design(*owner);
        fft.forward(owner->getTaps());
        std::vector<std::pair<int32_t, Complex>> expected;
        double peak = 0.0;
        // Only bins between 400 Hz and 10 kHz are checked: at 23.4375 Hz spacing that is bin 18
        // (421.9 Hz) to bin 426 (9984.4 Hz).
        for (int32_t k = 1; k < kN / 2; ++k)
        {
            const double f = static_cast<double>(k) * kFs / kN;
            if (f < 400.0 || f > 10000.0)
                continue;
            const Complex s(0.0, 2.0 * std::numbers::pi * f);
            // Expected bin value = 0.8192 × stage gain × H(j2πf).
            expected.emplace_back(k, kDesignScale * c.stageGain * c.analogue(s));
            // The peak over the checked band is the scale that every error is divided by.
            peak = std::max(peak, std::abs(expected.back().second));
        }
        double worst = 0.0;
        double worstFrequency = 0.0;
        for (const auto& [k, value] : expected)
        {
            // The error is taken against the band's peak, not the local value, so the constant
            // packing offset cannot swamp bins where the response is small.
            const double error = std::abs(fft.getWorkB()[k] - value) / peak;
            if (error > worst)
            {
                worst = error;
                worstFrequency = static_cast<double>(k) * kFs / kN;
            }
        }
        // A case fails when its worst relative error reaches 2.5 %. The message names the
        // frequency where it occurred.
        EXPECT_LT(worst, 0.025) << c.name << ": worst error relative to the peak at "
                                << worstFrequency << " Hz";
    }
}

} // namespace
