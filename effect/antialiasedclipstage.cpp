// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/antialiasedclipstage.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

constexpr double kKnotSpacing = 0.02;
constexpr int kLastSegment = CShapeTable::kEntries - 2;

// Below this step the divided difference loses more to rounding than the
// curve's corner can change the mean, so the midpoint's value stands in.
constexpr double kSmallestStep = 1e-9;

// The half-band designs per level, from the host's rate up. The first level
// must keep 0..0.4535 of the host's rate clean and stop from 0.5465: a
// transition of 0.0465 of its own rate, 7 coefficients give 91 dB. Each
// later level only has to keep what the first passes, so its transition is
// far wider and 3 or 2 coefficients give over 95 dB.
const HalfbandFilter::Design& levelDesign(int level)
{
    static const HalfbandFilter::Design designs[AntialiasedClipStage::kMaxLevels] = {
        HalfbandFilter::design(7, 0.0465),
        HalfbandFilter::design(3, 0.27),
        HalfbandFilter::design(2, 0.4),
        HalfbandFilter::design(2, 0.4),
    };
    return designs[level];
}

} // namespace

AntialiasedClipStage::AntialiasedClipStage()
{
    for (int level = 0; level < kMaxLevels; ++level)
    {
        up[static_cast<size_t>(level)] = HalfbandFilter(levelDesign(level));
        down[static_cast<size_t>(level)] = HalfbandFilter(levelDesign(level));
    }
    selectTable(0);
}

void AntialiasedClipStage::selectTable(int32_t index)
{
    table = CShapeTable::curve(index);
    knotIntegrals[0] = 0.0;
    for (int k = 0; k <= kLastSegment; ++k)
        knotIntegrals[static_cast<size_t>(k + 1)] =
            knotIntegrals[static_cast<size_t>(k)] + 0.5 * kKnotSpacing * (table[k] + table[k + 1]);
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
    // Compared before converting, so any input (a NaN too) gives an index in
    // range.
    const double position = (x + 1.0) / kKnotSpacing;
    if (!(position > 0.0))
        return 0;
    if (position >= kLastSegment)
        return kLastSegment;
    return static_cast<int>(position);
}

double AntialiasedClipStage::curve(double x) const
{
    const int k = segment(x);
    const double slope = (table[k + 1] - table[k]) / kKnotSpacing;
    return table[k] + slope * (x - (-1.0 + k * kKnotSpacing));
}

double AntialiasedClipStage::antiderivative(double x) const
{
    const int k = segment(x);
    const double slope = (table[k + 1] - table[k]) / kKnotSpacing;
    const double d = x - (-1.0 + k * kKnotSpacing);
    return knotIntegrals[static_cast<size_t>(k)] + d * (table[k] + 0.5 * slope * d);
}

double AntialiasedClipStage::shape(double x)
{
    if (!useAntiderivative)
        return curve(x);
    const double integral = antiderivative(x);
    const double step = x - lastInput;
    // On one straight piece the mean over the step is the midpoint's value,
    // exactly; across corners the divided difference is the mean.
    const double mean = (segment(x) == segment(lastInput) || std::fabs(step) < kSmallestStep)
                            ? curve(0.5 * (x + lastInput))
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
    for (int level = 0; level < levels; ++level)
    {
        for (int n = 0; n < (1 << level); ++n)
            up[static_cast<size_t>(level)].upsample(buffer[n], &wider[2 * n]);
        std::swap(buffer, wider);
    }
    for (int n = 0; n < (1 << levels); ++n)
        buffer[n] = shape(buffer[n]);
    for (int level = levels - 1; level >= 0; --level)
    {
        // In place: sample n is written after samples 2n and 2n + 1 are read.
        for (int n = 0; n < (1 << level); ++n)
            buffer[n] = down[static_cast<size_t>(level)].downsample(&buffer[2 * n]);
    }
    output = buffer[0];
}
