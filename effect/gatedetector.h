// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

// Noise gate of one channel: the instantaneous magnitude against a threshold
// sets a target gain of 1 or 0, and the gain follows the target with one
// exponential time constant falling and another rising. No hold, no
// hysteresis. A new detector is fully open.
class CGateDetector
{
public:
    // The gap between gain and target shrinks to 1 % (-40 dB) in attackMs
    // while closing and in releaseMs while opening.
    void gateCoefficients(double attackMs, double releaseMs, double fs, double thresholdDb);

    void process(double x)
    {
        target = std::fabs(x) > threshold ? 1.0 : 0.0;
        const double coef = gain > target ? closeCoef : openCoef;
        gain = (gain - target) * coef + target;
        output = x * gain;
    }
    double getOutput() const { return output; }

    double closeCoef = 0.0;
    double openCoef = 0.0;
    double threshold = 0.0;
    double target = 1.0;
    double gain = 1.0;
    double output = 0.0;
};
