// SPDX-License-Identifier: GPL-3.0-or-later
// The 20 passive tone-control circuits of the tone stack. Each row gives the
// stage gain of the design and the component values of the circuit (guitar
// values; a bass doubles every capacitor), and names the formula that turns
// them and the knobs into the transfer function.
#include "dsp/circuitfilter.h"

#include <algorithm>
#include <cstdint>

namespace
{

// Source resistance in front of every tone stack.
constexpr double RS = 1000.0;

struct Knobs
{
    double m; // Mids
    double S; // SlopeShift
};

struct ToneStackRow;
using ToneStackFormula = TransferFunction (*)(const ToneStackRow&, bool bass, Knobs knobs);

struct ToneStackRow
{
    double gain;
    ToneStackFormula formula;
    double C1;
    double C2;
    double R1;
    double R2;
    double RT;
};

// Pot taper of the mid controls: T(0.5) = 0.1, T(1) = 0.9.
double taper(double v) { return v <= 0.5 ? 0.2 * v : 1.6 * v - 0.7; }

// Three-knob stack with the bass and treble pots fixed, R1' = S R1 and the mid
// pot RT split by m:
//   H(s) = (m C1 C2 R1' R2 RT s^2 + C2 R2 (R1' + RT) s + (1 - m) RT + R2)
//        / (C1 C2 (R1' R2 RT + RS R2 RT + RS R1' RT + RS R1' R2) s^2
//           + (C1 R1' RT + C2 R2 RT + C2 RS RT + C1 RS RT + (C1 + C2) R1' R2
//              + C1 RS R2 + C2 RS R1') s + R1' + RT + R2 + RS)
TransferFunction familyA(const ToneStackRow& row, bool bass, Knobs k)
{
    const double C1 = bass ? 2.0 * row.C1 : row.C1;
    const double C2 = bass ? 2.0 * row.C2 : row.C2;
    const double R1 = k.S * row.R1;
    const double R2 = row.R2;
    const double RT = row.RT;
    TransferFunction H;
    H.b2 = k.m * C1 * C2 * R1 * R2 * RT;
    H.b1 = C2 * R2 * (R1 + RT);
    H.b0 = (1.0 - k.m) * RT + R2;
    H.a2 = C1 * C2 * (R1 * R2 * RT + RS * R2 * RT + RS * R1 * RT + RS * R1 * R2);
    H.a1 = C1 * R1 * RT + C2 * R2 * RT + C2 * RS * RT + C1 * RS * RT + (C1 + C2) * R1 * R2 +
           C1 * RS * R2 + C2 * RS * R1;
    H.a0 = R1 + RT + R2 + RS;
    return H;
}

// Symmetric stack, equal capacitors C, R1' = S R1, R3 = 100 k:
//   H(s) = (C^2 ((m R1' + R3) R2 RT + (1 - m) R3^2 RT + (R1' + R3) R3 R2) s^2
//           + C ((2 (1 - m) R3 + R2) RT + (R1' + 2 R3) R2) s + (1 - m) RT + R2)
//        / (C^2 ((R1' + R3 + RS) R2 RT + (R3 + RS) R3 RT + (R1' + RS) R3 RT
//                + RS R1' RT + ((R1' + RS) R3 + (R1' + R3) R3 + RS R1') R2
//                + ((R1' + RS) R3 + RS R1') R3) s^2
//           + C ((2 R3 + R2 + R1' + 2 RS) RT + (2 R1' + 2 R3 + RS) R2
//                + 2 (R1' + RS) R3 + RS R1') s + R1' + RT + R2 + RS)
TransferFunction symmetric(const ToneStackRow& row, bool bass, Knobs k)
{
    const double C = bass ? 2.0 * row.C1 : row.C1;
    const double R1 = k.S * row.R1;
    const double R2 = row.R2;
    const double RT = row.RT;
    const double R3 = 100000.0;
    const double m = k.m;
    TransferFunction H;
    H.b2 = C * C * ((m * R1 + R3) * R2 * RT + (1.0 - m) * R3 * R3 * RT + (R1 + R3) * R3 * R2);
    H.b1 = C * ((2.0 * (1.0 - m) * R3 + R2) * RT + (R1 + 2.0 * R3) * R2);
    H.b0 = (1.0 - m) * RT + R2;
    H.a2 = C * C *
           ((R1 + R3 + RS) * R2 * RT + (R3 + RS) * R3 * RT + (R1 + RS) * R3 * RT + RS * R1 * RT +
            ((R1 + RS) * R3 + (R1 + R3) * R3 + RS * R1) * R2 + ((R1 + RS) * R3 + RS * R1) * R3);
    H.a1 = C * ((2.0 * R3 + R2 + R1 + 2.0 * RS) * RT + (2.0 * R1 + 2.0 * R3 + RS) * R2 +
                2.0 * (R1 + RS) * R3 + RS * R1);
    H.a0 = R1 + RT + R2 + RS;
    return H;
}

// Treble-weighted stack; K1 and K2 belong to the fixed part of the network
// and stay the same for bass:
//   H(s) = (1e18 K1 (2m - m^2) s^2 + 2e12 C s + 1e6)
//        / ((1e15 K1 (1 + m - m^2) + 2e18 K1 (m - m^2) + 1e6 K2) s^2
//           + C (4e12 + 3e9) s + 2001000)
TransferFunction treble(const ToneStackRow& row, bool bass, Knobs k)
{
    const double C = bass ? 2.0 * row.C1 : row.C1;
    const double K1 = 6.724e-19;
    const double K2 = 6.730724e-07;
    const double m = k.m;
    TransferFunction H;
    H.b2 = 1e18 * K1 * (2.0 * m - m * m);
    H.b1 = 2e12 * C;
    H.b0 = 1000000.0;
    H.a2 = 1e15 * K1 * (1.0 + m - m * m) + 2e18 * K1 * (m - m * m) + 1e6 * K2;
    H.a1 = C * (4e12 + 3e9);
    H.a0 = 2001000.0;
    return H;
}

// First-order bass shelf: H(s) = (1e11 C s + 1e6 m + 1e5) / (2.01e11 C s + 1201000).
TransferFunction bass1(const ToneStackRow& row, bool bass, Knobs k)
{
    const double C = bass ? 2.0 * row.C1 : row.C1;
    TransferFunction H;
    H.b1 = C * 1e11;
    H.b0 = k.m * 1000000.0 + 100000.0;
    H.a1 = C * 2.01e11;
    H.a0 = 1201000.0;
    return H;
}

// First-order bass shelf with two capacitors:
//   H(s) = (C1 m 1e6 68000 s + 1e6 m + 68000)
//        / (((1 - m) C2 101000 1e6 + C1 m 1e6 68000) s + 1169000)
TransferFunction bass2(const ToneStackRow& row, bool bass, Knobs k)
{
    const double C1 = bass ? 2.0 * row.C1 : row.C1;
    const double C2 = bass ? 2.0 * row.C2 : row.C2;
    const double m = k.m;
    TransferFunction H;
    H.b1 = C1 * m * 1000000.0 * 68000.0;
    H.b0 = m * 1000000.0 + 68000.0;
    H.a1 = (1.0 - m) * C2 * 101000.0 * 1000000.0 + C1 * m * 1000000.0 * 68000.0;
    H.a0 = 1169000.0;
    return H;
}

// Mid notch with a tapered pot, x = T(m):
//   H(s) = (C1 C2 (1e10 + 2e11 x) s^2 + (2e5 C2 + 1e6 C1 x) s + 1)
//        / (C1 C2 (1.02e10 + 2e11 x) s^2 + (101000 C1 + 2e5 C2 + 1e6 C1 x) s + 1)
TransferFunction midCut1(const ToneStackRow& row, bool bass, Knobs k)
{
    const double C1 = bass ? 2.0 * row.C1 : row.C1;
    const double C2 = bass ? 2.0 * row.C2 : row.C2;
    const double x = taper(k.m);
    TransferFunction H;
    H.b2 = C1 * C2 * (1e10 + 2e11 * x);
    H.b1 = 2.0 * C2 * 100000.0 + C1 * x * 1000000.0;
    H.b0 = 1.0;
    H.a2 = C1 * C2 * (1.02e10 + 2e11 * x);
    H.a1 = C1 * 101000.0 + 2.0 * C2 * 100000.0 + C1 * x * 1000000.0;
    H.a0 = 1.0;
    return H;
}

// Mid notch with a linear pot:
//   H(s) = (1e11 C^2 s^2 + (1e6 m + 2e5) C s + 1)
//        / (1.01e11 C^2 s^2 + C (1e6 + 2e5 + 2e3) s + 1)
TransferFunction midCut2(const ToneStackRow& row, bool bass, Knobs k)
{
    const double C = bass ? 2.0 * row.C1 : row.C1;
    TransferFunction H;
    H.b2 = C * C * 1e11;
    H.b1 = C * k.m * 1000000.0 + 2.0 * C * 100000.0;
    H.b0 = 1.0;
    H.a2 = C * C * 1.01e11;
    H.a1 = C * (1000000.0 + 2.0 * 100000.0 + 2.0 * 1000.0);
    H.a0 = 1.0;
    return H;
}

// Parametric mid band: third order, every coefficient a polynomial in the
// Mids value m and the tapered frequency x = T((S - 0.25) / 3.75). Both
// polynomials are negative; the response is that of the negated ones.
TransferFunction paraMid(const ToneStackRow&, bool bass, Knobs k)
{
    const double m = k.m;
    const double x = taper((k.S - 0.25) / 3.75);
    const double x2 = x * x;
    TransferFunction H;
    H.b3 = -7.1874e-11 - 7.510833e-9 * x + 3.5937e-9 * x2;
    H.a3 = -7.90614e-11 - 3.557763e-10 * x + 3.5937e-9 * x2;
    H.b0 = -1.0;
    H.a0 = -1.0;
    if (bass)
    {
        H.b2 = -2.178e-7 - 6.534e-6 * m - 1.138005e-5 * x - 7.623e-6 * m * x + 5.445e-6 * x2;
        H.b1 = -2.112e-3 - 6.6e-3 * m - 8.91e-3 * x;
        H.a2 = -6.769224e-6 - 1.8986715e-5 * x + 5.445e-6 * x2;
        H.a1 = -8.7252e-3 - 8.91e-3 * x;
    }
    else
    {
        H.b2 = -1.7424e-7 - 4.356e-6 * m - 6.82803e-6 * x - 8.712e-6 * m * x + 3.267e-6 * x2;
        H.b1 = -1.386e-3 - 3.3e-3 * m - 5.94e-3 * x;
        H.a2 = -4.545486e-6 - 1.5525873e-5 * x + 3.267e-6 * x2;
        H.a1 = -4.6926e-3 - 5.94e-3 * x;
    }
    return H;
}

// Bypass: a first-order high-pass, H(s) = 1e5 C^2 s / (251000 C^2 s + 2 C),
// high-frequency gain 100000/251000, corner 1/(pi C 251000).
TransferFunction bypass(const ToneStackRow& row, bool bass, Knobs)
{
    const double C = bass ? 2.0 * row.C1 : row.C1;
    TransferFunction H;
    H.b1 = C * C * 100000.0;
    H.a1 = C * C * 251000.0;
    H.a0 = 2.0 * C;
    return H;
}

// clang-format off
constexpr ToneStackRow kToneStacks[] = {
    // gain formula   C1      C2      R1      R2      RT
    {1.4,  familyA,   1e-8,   3.9e-9, 20000,  22000,  100000}, // 0 t2022
    {1.4,  familyA,   1e-8,   4e-9,   22000,  22000,  100000}, // 1 t2222
    {1.4,  familyA,   1e-8,   4e-9,   27000,  27000,  100000}, // 2 t2727
    {1.4,  familyA,   1.2e-8, 4e-9,   33000,  33000,  100000}, // 3 t3333
    {1.4,  familyA,   1e-8,   4e-9,   33000,  33000,  100000}, // 4 t3333a
    {1.4,  familyA,   6.8e-9, 4e-9,   33000,  33000,  100000}, // 5 t3333b
    {1.4,  familyA,   1e-8,   4e-9,   39000,  22000,  100000}, // 6 t3922
    {1.4,  familyA,   1e-8,   4e-9,   39000,  22000,  150000}, // 7 t3922a
    {1.4,  familyA,   1e-8,   4e-9,   39000,  39000,  100000}, // 8 t3939
    {1.0,  familyA,   1e-9,   1e-9,   470000, 470000, 1000000}, // 9 tFlat
    {1.0,  familyA,   3.3e-9, 1e-9,   470000, 470000, 1000000}, // 10 tScoop
    {1.0,  familyA,   1e-9,   2.2e-9, 470000, 470000, 1000000}, // 11 tHump
    {1.0,  symmetric, 1e-9,   1e-9,   470000, 470000, 1000000}, // 12 tSymmetric
    {1.0,  treble,    8.2e-10, 0,     0,      0,      0}, // 13 tTreble
    {1.0,  bass1,     1e-8,   0,      0,      0,      0}, // 14 tBass1
    {1.0,  bass2,     4.7e-9, 6.8e-10, 0,     0,      0}, // 15 tBass2
    {0.75, midCut1,   1e-8,   1e-9,   0,      0,      0}, // 16 tMidCut1
    {0.75, midCut2,   1e-9,   0,      0,      0,      0}, // 17 tMidCut2
    {0.75, paraMid,   0,      0,      0,      0,      0}, // 18 tParaMid
    {1.4,  bypass,    1e-7,   0,      0,      0,      0}, // 19 tBypass
};
// clang-format on

constexpr uint32_t kToneStackCount = sizeof(kToneStacks) / sizeof(kToneStacks[0]);

} // namespace

void CCircuitFilter::designToneStack(int32_t type, int32_t guitarType, double mids,
                                     double slopeShift, int32_t fs)
{
    if (static_cast<uint32_t>(type) >= kToneStackCount)
    {
        applyTaps();
        return;
    }
    std::fill(designSpectrum.begin(), designSpectrum.end(), std::complex<double>());
    const ToneStackRow& row = kToneStacks[type];
    design(row.formula(row, guitarType == 1, Knobs{mids, slopeShift}), row.gain, fs);
}
