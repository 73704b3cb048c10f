// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/halfbandfilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

HalfbandFilter::Design HalfbandFilter::design(int count, double transition)
{
    Design result;
    result.count = std::clamp(count, 1, kMaxCoefficients);
    const double pi = std::numbers::pi;

    // Selectivity k = tan(wp / 2) / tan(ws / 2) with wp + ws = pi, and the
    // nome q of the elliptic functions that place the poles (series to the
    // fourth term, plenty for any usable k).
    const double k = std::pow(std::tan((1.0 - 2.0 * transition) * pi / 4.0), 2.0);
    const double rootComplement = std::pow(1.0 - k * k, 0.25);
    const double e = 0.5 * (1.0 - rootComplement) / (1.0 + rootComplement);
    const double e4 = std::pow(e, 4.0);
    const double q = e * (1.0 + e4 * (2.0 + e4 * (15.0 + 150.0 * e4)));

    const int order = 2 * result.count + 1;
    for (int i = 1; i <= result.count; ++i)
    {
        // Pole i from the theta-function series of sn at i / order of the
        // quarter period; the terms fall off as q^(m^2), so a few suffice.
        double numerator = 0.0;
        double denominator = 1.0;
        for (int m = 0; m < 12; ++m)
        {
            const double sign = (m % 2 == 0) ? 1.0 : -1.0;
            numerator += sign * std::pow(q, m * (m + 1)) * std::sin((2 * m + 1) * i * pi / order);
            if (m > 0)
                denominator += 2.0 * sign * std::pow(q, m * m) * std::cos(2.0 * m * i * pi / order);
        }
        const double w = 2.0 * std::pow(q, 0.25) * numerator / denominator;
        const double w2 = w * w;
        const double a = std::sqrt((1.0 - w2 * k) * (1.0 - w2 / k)) / (1.0 + w2);
        result.coefficients[static_cast<size_t>(i - 1)] = (1.0 - a) / (1.0 + a);
    }
    std::sort(result.coefficients.begin(), result.coefficients.begin() + result.count);
    return result;
}

HalfbandFilter::HalfbandFilter(const Design& design)
{
    // Coefficients 2k and 2k + 1 are section k of branches 0 and 1.
    pairCount = design.count / 2;
    for (int k = 0; k < pairCount; ++k)
        pairs[static_cast<size_t>(k)].coefficient =
            AllpassPair{design.coefficients[static_cast<size_t>(2 * k)],
                        design.coefficients[static_cast<size_t>(2 * k + 1)]};
    hasTail = design.count % 2 == 1;
    if (hasTail)
        tailCoefficient = design.coefficients[static_cast<size_t>(design.count - 1)];
}

void HalfbandFilter::reset()
{
    for (SectionPair& section : pairs)
        section.lastInput = section.lastOutput = AllpassPair{};
    tailLastInput = tailLastOutput = 0.0;
}
