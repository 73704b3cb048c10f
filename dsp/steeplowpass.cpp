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
    for (int i = 0; i < design.count; ++i)
    {
        // (c + T^2) / (1 + c T^2) written out as a second-order allpass.
        const double c = design.coefficients[static_cast<size_t>(i)];
        const double d0 = 1.0 + c * a * a;
        const int branch = i % 2;
        Section& section = branches[branch][static_cast<size_t>(branchLength[branch]++)];
        section.a1 = -2.0 * a * (1.0 + c) / d0;
        section.a2 = (a * a + c) / d0;
    }
}

void SteepLowpass::reset()
{
    for (auto& branch : branches)
        for (Section& s : branch)
            s.x1 = s.x2 = s.y1 = s.y2 = 0.0;
    lastInput = lastDelayed = 0.0;
}
