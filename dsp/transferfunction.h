// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The analogue transfer function of a circuit stage, at most third order:
// H(s) = (b3 s^3 + b2 s^2 + b1 s + b0) / (a3 s^3 + a2 s^2 + a1 s + a0), with
// s in radians per second. Coefficients not set are 0.
struct TransferFunction
{
    double b3 = 0.0;
    double b2 = 0.0;
    double b1 = 0.0;
    double b0 = 0.0;
    double a3 = 0.0;
    double a2 = 0.0;
    double a1 = 0.0;
    double a0 = 0.0;
};
