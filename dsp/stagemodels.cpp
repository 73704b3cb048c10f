// SPDX-License-Identifier: GPL-3.0-or-later
// The coupling networks around the four gain stages of the 17 circuit models:
// input stage, gain-stage filter, inter-stage filters and volume stage. One
// row of component values per model (guitar values; a bass doubles every
// capacitor); each designer forms its analogue high-pass from the row and
// designs it with the stage gain 1.75.
#include "dsp/circuitfilter.h"

#include <cstdint>

namespace
{

constexpr double kStageGain = 1.75;

struct CircuitModel
{
    double inC, inRL, inRT;       // input stage
    double isdC, isdRT;           // inter-stage
    double gsRp, gsRe, gsRs;      // gain stage: pot, emitter and source resistors
    double gsC1, gsC2;            // gain stage capacitors
    double vsCa, vsCb, vsRb;      // volume stage
};

// clang-format off
constexpr CircuitModel kModels[] = {
    // IN: C  RL      RT        ISD: C  RT      GS: Rp  Re    Rs        C1      C2      VS: Ca  Cb      Rb
    {1e-7,   100000, 139000,   1e-7,   110000,  100000, 1000, 110000,  1e-7,   1e-7,   1e-7,   1e-7,   100000}, // 0 mQRNL
    {4.7e-7, 100000, 133000,   4.7e-8, 107500,  100000, 1200, 107500,  4.7e-7, 4.7e-7, 4.7e-7, 4.7e-7, 100000}, // 1 mRH47
    {1e-6,   100000, 136000,   1e-6,   110000,  100000, 1000, 110000,  6.8e-7, 6.8e-7, 6.8e-7, 6.8e-7, 100000}, // 2 mV1_66_5
    {1.2e-7, 100000, 133000,   1.2e-7, 108200,  100000, 1000, 108200,  1.2e-7, 1e-6,   1e-6,   1e-6,   100000}, // 3 mV1_66_11
    {1e-7,   100000, 133000,   1e-7,   108200,  100000, 820,  108200,  1e-7,   1e-7,   1e-7,   1e-7,   100000}, // 4 mV1_67_1
    {1e-7,   100000, 133000,   1e-7,   108200,  100000, 1000, 108200,  1e-7,   1e-7,   1e-7,   1e-7,   100000}, // 5 mV1_72_1
    {1e-7,   82000,  115000,   1e-7,   108200,  100000, 820,  108200,  1e-7,   1e-7,   1e-7,   1e-7,   100000}, // 6 m1_72_2
    {1e-7,   100000, 133000,   4.7e-8, 107500,  100000, 820,  107500,  1.5e-7, 1e-7,   1e-7,   1e-7,   100000}, // 7 mV2_RH_73_18
    {1e-7,   100000, 133000,   1e-7,   108200,  100000, 560,  108200,  1e-7,   1e-7,   1e-7,   1e-7,   100000}, // 8 mV2_Vio_1
    {1e-6,   100000, 139000,   1e-6,   108200,  100000, 1000, 108200,  1e-7,   1e-6,   1e-6,   1e-7,   100000}, // 9 mV_75_Pi
    {1e-7,   100000, 139000,   1e-7,   108200,  100000, 1000, 108200,  1e-7,   1e-7,   1e-7,   1e-7,   100000}, // 10 mV2_Vio_2
    {1e-5,   100000, 133000,   1e-6,   110000,  100000, 820,  110000,  1e-7,   1e-7,   1e-5,   1e-7,   100000}, // 11 mV2_RH_74_3
    {1e-5,   41000,  80000,    1e-7,   108200,  100000, 820,  108200,  1e-7,   1e-7,   1e-6,   1e-7,   100000}, // 12 mV2_RH_75_1
    {1e-6,   47000,  86000,    1e-7,   110000,  100000, 1000, 110000,  1e-7,   1e-7,   1e-7,   1e-7,   100000}, // 13 mV2_RH_76_1
    {1e-5,   47000,  86000,    1e-7,   110000,  100000, 1000, 110000,  1e-7,   1e-6,   1e-7,   1e-7,   100000}, // 14 mV3_76_3
    {1e-6,   100000, 139000,   1e-7,   108200,  100000, 1000, 108200,  1e-7,   1e-7,   1e-6,   1e-7,   100000}, // 15 mV3_79_2
    {1e-6,   100000, 139000,   1e-7,   108200,  150000, 1000, 108200,  1e-7,   1e-6,   1e-6,   1e-7,   150000}, // 16 mV6
};
// clang-format on

constexpr uint32_t kModelCount = sizeof(kModels) / sizeof(kModels[0]);

const CircuitModel* findModel(int32_t model)
{
    return static_cast<uint32_t>(model) < kModelCount ? &kModels[model] : nullptr;
}

double capacitor(double value, int32_t guitarType) { return guitarType == 1 ? 2.0 * value : value; }

} // namespace

// Input stage: coupling capacitor C into the load RL, total series
// resistance RT: H(s) = C RL s / (C RT s + 1), high-frequency gain RL/RT
// above the corner 1/(2 pi C RT).
void CCircuitFilter::designInputStage(int32_t model, int32_t guitarType, int32_t fs)
{
    const CircuitModel* row = findModel(model);
    if (row == nullptr)
    {
        applyTaps();
        return;
    }
    const double C = capacitor(row->inC, guitarType);
    TransferFunction H;
    H.b1 = C * row->inRL;
    H.a1 = C * row->inRT;
    H.a0 = 1.0;
    design(H, kStageGain, fs);
}

// Gain-stage filter: the Gain pot Rp (wiper G) with Re between the clipping
// stage and the next, source resistance Rs, capacitors C1 and C2, load 100 k:
//   H(s) = 1e5 C1 C2 (G Rp + Re) s^2 / (a2 s^2 + a1 s + 1)
//   a2 = C1 C2 ((G Rp + Re) (1 - G) Rp + (Rp + Re) Rs)
//   a1 = C1 (G Rp + Re + Rs) + C2 (Rp + Re)
// LOWCUT (gainFilterType 1) takes a tenth of both capacitors.
void CCircuitFilter::designGainStage(int32_t model, int32_t guitarType, int32_t gainFilterType,
                                     double gain, int32_t fs)
{
    const CircuitModel* row = findModel(model);
    if (row == nullptr)
    {
        applyTaps();
        return;
    }
    double C1 = capacitor(row->gsC1, guitarType);
    double C2 = capacitor(row->gsC2, guitarType);
    if (gainFilterType == 1)
    {
        C1 *= 0.1;
        C2 *= 0.1;
    }
    const double Rp = row->gsRp;
    const double Re = row->gsRe;
    const double Rs = row->gsRs;
    const double wiper = gain * Rp + Re;
    TransferFunction H;
    H.b2 = 100000.0 * C1 * C2 * wiper;
    H.a2 = C1 * C2 * (wiper * (1.0 - gain) * Rp + (Rp + Re) * Rs);
    H.a1 = C1 * (wiper + Rs) + C2 * (Rp + Re);
    H.a0 = 1.0;
    design(H, kStageGain, fs);
}

// Inter-stage coupling: capacitor C into 100 k, total resistance RT:
// H(s) = 1e5 C s / (C RT s + 1).
void CCircuitFilter::designInterStage(int32_t model, int32_t guitarType, int32_t fs)
{
    const CircuitModel* row = findModel(model);
    if (row == nullptr)
    {
        applyTaps();
        return;
    }
    const double C = capacitor(row->isdC, guitarType);
    TransferFunction H;
    H.b1 = C * 100000.0;
    H.a1 = C * row->isdRT;
    H.a0 = 1.0;
    design(H, kStageGain, fs);
}

// Volume stage: two coupling sections Ca/Ra and Cb/Rb with Ra = 100 k and the
// Volume pot V on the output:
//   H(s) = V Ca Cb Ra Rb s^2 / (Ca Cb Ra Rb s^2 + ((Ca + Cb) Ra + Ca Rb) s + 1)
// whose high-frequency gain is V.
void CCircuitFilter::designVolumeStage(int32_t model, int32_t guitarType, double volume,
                                       int32_t fs)
{
    const CircuitModel* row = findModel(model);
    if (row == nullptr)
    {
        applyTaps();
        return;
    }
    const double Ca = capacitor(row->vsCa, guitarType);
    const double Cb = capacitor(row->vsCb, guitarType);
    const double Ra = 100000.0;
    const double Rb = row->vsRb;
    TransferFunction H;
    H.b2 = volume * Ca * Cb * Ra * Rb;
    H.a2 = Ca * Cb * Ra * Rb;
    H.a1 = (Ca + Cb) * Ra + Ca * Rb;
    H.a0 = 1.0;
    design(H, kStageGain, fs);
}
