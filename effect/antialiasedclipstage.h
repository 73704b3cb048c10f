// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dsp/halfbandfilter.h"
#include "dsp/steeplowpass.h"
#include "effect/shapetable.h"

#include <array>
#include <cstdint>

// A clipping stage with the same transfer curves as CClipStage that keeps
// the harmonics it makes above half the sample rate from folding back.
//
// Two means, used together or alone:
//  - oversampling: the sample is interpolated by 2, 4, 8 or 16 through a
//    cascade of IIR lowpass filters, shaped at the high rate and decimated
//    back. Every step is a polyphase half-band filter (HalfbandFilter) but
//    the last one down to the host's rate: an elliptic lowpass that stops
//    from half the host's rate on (SteepLowpass). A half-band decimator
//    there would let the harmonics just above the host's Nyquist frequency
//    fold back into the top octave, where the next stage mixes them down
//    into the band.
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

    // One straight piece of the curve between two knots, and its
    // antiderivative.
    struct Piece
    {
        double offset = 0.0;
        double slope = 0.0;
        double halfSlope = 0.0;
        double constant = 0.0;
    };
    std::array<Piece, CShapeTable::kEntries - 1> pieces{};
    // The step to twice the host's rate, then half-band steps above it.
    HalfbandFilter firstUp;
    SteepLowpass firstDown;
    std::array<HalfbandFilter, kMaxLevels - 1> up;
    std::array<HalfbandFilter, kMaxLevels - 1> down;
    int levels = 0;
    bool useAntiderivative = true;
    double lastInput = 0.0;
    double lastIntegral = 0.0;
    double output = 0.0;
};
