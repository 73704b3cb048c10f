// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/steeplowpass.h"

#include <cmath>
#include <numbers>

SteepLowpass::SteepLowpass(int count, double passEdge)
{
    const double pi = std::numbers::pi;
    // The transform keeps tan(w/2) ratios, so the half-band prototype must
    // have the wanted stop-to-pass ratio of tan(w/2); being half-band, its
    // edges are symmetric about a quarter of the rate.
    const double wantedPass = 2.0 * pi * passEdge;
    const double wantedStop = pi / 2.0;
    const double ratio = std::tan(wantedStop / 2.0) / std::tan(wantedPass / 2.0);
    const double prototypePass = 2.0 * std::atan(1.0 / std::sqrt(ratio));
    const double transition = (pi / 2.0 - prototypePass) / pi;
    // tan(prototype / 2) = (1 + a) / (1 - a) tan(wanted / 2)
    const double scale = std::tan(prototypePass / 2.0) / std::tan(wantedPass / 2.0);
    alpha = (scale - 1.0) / (scale + 1.0);

    const HalfbandFilter::Design design = HalfbandFilter::design(count, transition);
    const double a = alpha;
    // (c + T^2) / (1 + c T^2) written out as a second-order allpass; the
    // coefficients alternate between the branches as in HalfbandFilter.
    auto a1Of = [a](double c) { return -2.0 * a * (1.0 + c) / (1.0 + c * a * a); };
    auto a2Of = [a](double c) { return (a * a + c) / (1.0 + c * a * a); };
    pairCount = design.count / 2;
    for (int k = 0; k < pairCount; ++k)
    {
        const double even = design.coefficients[static_cast<size_t>(2 * k)];
        const double odd = design.coefficients[static_cast<size_t>(2 * k + 1)];
        pairs[static_cast<size_t>(k)].a1 = AllpassPair{a1Of(even), a1Of(odd)};
        pairs[static_cast<size_t>(k)].a2 = AllpassPair{a2Of(even), a2Of(odd)};
    }
    hasTail = design.count % 2 == 1;
    if (hasTail)
    {
        const double last = design.coefficients[static_cast<size_t>(design.count - 1)];
        tail.a1 = a1Of(last);
        tail.a2 = a2Of(last);
    }
}

void SteepLowpass::reset()
{
    for (Section<AllpassPair>& section : pairs)
        section.x1 = section.x2 = section.y1 = section.y2 = AllpassPair{};
    tail.x1 = tail.x2 = tail.y1 = tail.y2 = 0.0;
    lastInput = lastDelayed = 0.0;
}
