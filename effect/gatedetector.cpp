// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/gatedetector.h"

#include <cmath>

void CGateDetector::gateCoefficients(double attackMs, double releaseMs, double fs,
                                     double thresholdDb)
{
    // The coefficient raised to attackMs * fs / 1000 samples gives 0.01; at 1 ms and 48 kHz that
    // is 0.01^(1/48), about 0.9085.
    closeCoef = std::pow(0.01, 1000.0 / (attackMs * fs));
    openCoef = std::pow(0.01, 1000.0 / (releaseMs * fs));
    threshold = std::pow(10.0, thresholdDb / 20.0);
}
