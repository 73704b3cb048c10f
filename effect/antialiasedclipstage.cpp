// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/antialiasedclipstage.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

constexpr double kKnotSpacing = 0.02;
constexpr int kLastSegment = CShapeTable::kEntries - 2;

// Below this step the divided difference loses more to rounding (about
// 1e-16 / step) than the midpoint's value can be off (about step times the
// largest change of slope, 50 or so), so the midpoint's value stands in.
constexpr double kSmallestStep = 1e-8;

// The step between the host's rate and twice it. Down, an elliptic lowpass
// that passes up to 0.42 of the host's rate and stops from half of it on by
// 62 dB, so nothing folds back anywhere below the host's Nyquist frequency.
// Up, a polyphase half-band interpolator (pass to 0.4535, stop from 0.5465 by
// 91 dB) does as well at less than half the cost: the images it leaves just
// above the host's Nyquist frequency come from the weak top of the band and
// what the stage makes of them is removed on the way down.
constexpr int kSteepCoefficients = 5;
constexpr double kSteepPassEdge = 0.42 / 2.0; // of its own rate
const HalfbandFilter::Design& firstInterpolatorDesign()
{
    static const HalfbandFilter::Design design = HalfbandFilter::design(7, 0.0465);
    return design;
}

// The half-band designs of the further levels, from twice the host's rate
// up. Each only has to keep 0..0.5 of the host's rate, so its transition is
// wide and 3 or 2 coefficients stop by over 85 dB.
const HalfbandFilter::Design& levelDesign(int level)
{
    static const HalfbandFilter::Design designs[AntialiasedClipStage::kMaxLevels - 1] = {
        HalfbandFilter::design(3, 0.25),
        HalfbandFilter::design(2, 0.375),
        HalfbandFilter::design(2, 0.4375),
    };
    return designs[level - 1];
}

} // namespace

AntialiasedClipStage::AntialiasedClipStage()
    : firstUp(firstInterpolatorDesign()), firstDown(kSteepCoefficients, kSteepPassEdge)
{
    for (int level = 1; level < kMaxLevels; ++level)
    {
        up[static_cast<size_t>(level - 1)] = HalfbandFilter(levelDesign(level));
        down[static_cast<size_t>(level - 1)] = HalfbandFilter(levelDesign(level));
    }
    selectTable(0);
}

void AntialiasedClipStage::selectTable(int32_t index)
{
    // Each segment's line as f(x) = offset + slope x, and its antiderivative
    // as F(x) = constant + offset x + slope x^2 / 2, the constants chaining
    // F through the knots from F(-1) = 0.
    const double* table = CShapeTable::curve(index);
    double integral = 0.0;
    for (int k = 0; k <= kLastSegment; ++k)
    {
        Piece& piece = pieces[static_cast<size_t>(k)];
        const double knot = -1.0 + k * kKnotSpacing;
        piece.slope = (table[k + 1] - table[k]) / kKnotSpacing;
        piece.offset = table[k] - piece.slope * knot;
        piece.halfSlope = 0.5 * piece.slope;
        piece.constant = integral - knot * (piece.offset + piece.halfSlope * knot);
        integral += 0.5 * kKnotSpacing * (table[k] + table[k + 1]);
    }
    reset();
}

void AntialiasedClipStage::configure(int newLevels, bool antiderivative)
{
    levels = std::clamp(newLevels, 0, kMaxLevels);
    useAntiderivative = antiderivative;
    reset();
}

void AntialiasedClipStage::reset()
{
    firstUp.reset();
    firstDown.reset();
    for (HalfbandFilter& filter : up)
        filter.reset();
    for (HalfbandFilter& filter : down)
        filter.reset();
    lastInput = 0.0;
    lastIntegral = antiderivative(0.0);
    output = 0.0;
}

int AntialiasedClipStage::segment(double x)
{
    // Limited before converting, so any input gives an index in range (a NaN
    // fails the first comparison and becomes 0). Both limits compile to
    // branch-free minimum and maximum instructions.
    double position = (x + 1.0) * (1.0 / kKnotSpacing);
    position = position > 0.0 ? position : 0.0;
    position = position < kLastSegment ? position : kLastSegment;
    return static_cast<int>(position);
}

double AntialiasedClipStage::curve(double x) const
{
    const Piece& piece = pieces[static_cast<size_t>(segment(x))];
    return piece.offset + piece.slope * x;
}

double AntialiasedClipStage::antiderivative(double x) const
{
    const Piece& piece = pieces[static_cast<size_t>(segment(x))];
    return piece.constant + x * (piece.offset + piece.halfSlope * x);
}

double AntialiasedClipStage::shape(double x)
{
    const Piece& piece = pieces[static_cast<size_t>(segment(x))];
    if (!useAntiderivative)
        return piece.offset + piece.slope * x;
    const double integral = piece.constant + x * (piece.offset + piece.halfSlope * x);
    const double step = x - lastInput;
    // The divided difference is the mean over the step, within one piece or
    // across corners; only a tiny step, where rounding would dominate it,
    // takes the midpoint's value instead (off by at most the step times the
    // largest change of slope).
    const double mean = std::fabs(step) < kSmallestStep ? curve(0.5 * (x + lastInput))
                                                        : (integral - lastIntegral) / step;
    lastInput = x;
    lastIntegral = integral;
    return mean;
}

void AntialiasedClipStage::process(double x)
{
    // 2^kMaxLevels samples at the top rate; level L holds 2^L of them. Each
    // level widens into the other buffer, oldest sample first.
    double first[1 << kMaxLevels];
    double second[1 << kMaxLevels];
    double* buffer = first;
    double* wider = second;
    buffer[0] = x;
    if (levels > 0)
        firstUp.upsample(x, buffer);
    for (int level = 1; level < levels; ++level)
    {
        for (int n = 0; n < (1 << level); ++n)
            up[static_cast<size_t>(level - 1)].upsample(buffer[n], &wider[2 * n]);
        std::swap(buffer, wider);
    }
    for (int n = 0; n < (1 << levels); ++n)
        buffer[n] = shape(buffer[n]);
    for (int level = levels - 1; level >= 1; --level)
    {
        // In place: sample n is written after samples 2n and 2n + 1 are read.
        for (int n = 0; n < (1 << level); ++n)
            buffer[n] = down[static_cast<size_t>(level - 1)].downsample(&buffer[2 * n]);
    }
    if (levels > 0)
    {
        // Every sample goes through the filter; every second is kept.
        firstDown.process(buffer[0]);
        buffer[0] = firstDown.process(buffer[1]);
    }
    output = buffer[0];
}
