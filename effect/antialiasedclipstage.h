// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dsp/halfbandfilter.h"
#include "effect/shapetable.h"

#include <array>
#include <cstdint>

// A clipping stage with the same transfer curves as CClipStage that keeps
// the harmonics it makes above half the sample rate from folding back.
//
// Two means, used together or alone:
//  - oversampling: the sample is interpolated by 2, 4, 8 or 16 through a
//    cascade of half-band IIR filters, shaped at the high rate and decimated
//    back through the same cascade. The first level (next to the host's
//    rate) has the steepest filter: it passes up to 0.4535 of the host's
//    rate (20 kHz at 44.1 kHz) and stops from 0.5465 on, so nothing folds
//    below 20 kHz at any host rate.
//  - first-order antiderivative anti-aliasing (Parker, Zavalishin and
//    Le Bivic, DAFx 2016): instead of f(x[n]) the stage outputs the mean of f
//    over the straight line from x[n-1] to x[n],
//        (F(x[n]) - F(x[n-1])) / (x[n] - x[n-1]),  F' = f,
//    which damps the aliased images of the sharp corners. The curve is
//    piecewise linear with linear extrapolation, so F is an exact piecewise
//    quadratic; it costs half a sample of delay at the rate it runs at.
//
// Streaming never allocates, locks or blocks; all state is fixed arrays.
class AntialiasedClipStage
{
public:
    static constexpr int kMaxLevels = 4; // up to 16 times the host's rate

    AntialiasedClipStage();

    // Same rule as CClipStage::selectTable: 0 the soft curve, 1 and 2 the
    // folding one, anything else counts as 0.
    void selectTable(int32_t index);
    // Oversampling by 2^levels (0..kMaxLevels) and whether the shaping uses
    // the antiderivative; both clear the state.
    void configure(int levels, bool antiderivative);
    // Clears the filters and the shaping's memory.
    void reset();

    void process(double x);
    double getOutput() const { return output; }

    // The curve and its antiderivative (zero at x = -1), exposed for tests.
    double curve(double x) const;
    double antiderivative(double x) const;

private:
    // One sample at the shaping rate through the curve.
    double shape(double x);
    // Index of the segment whose line holds at x: 0..99, the end segments'
    // lines continuing beyond -1 and +1.
    static int segment(double x);

    const double* table;
    // Integral of the curve from -1 to each knot.
    std::array<double, CShapeTable::kEntries> knotIntegrals{};
    std::array<HalfbandFilter, kMaxLevels> up;
    std::array<HalfbandFilter, kMaxLevels> down;
    int levels = 0;
    bool useAntiderivative = true;
    double lastInput = 0.0;
    double lastIntegral = 0.0;
    double output = 0.0;
};
