// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "effect/quarnelcontrols.h"
#include "framework/plugin.h"

#include <cstdint>

// The fuzz effect: four table-driven clipping stages between circuit filters,
// a tone stack and a volume stage, driven by 24 controls (see
// quarnelcontrols.h for their ids and item lists).
class CQuarnel : public CPlugIn
{
public:
    CQuarnel();
    ~CQuarnel() override;

    // Registers the 24 controls with their 16 preset values, and sets the
    // base settings and joystick axes. Does nothing when already done.
    bool buildControls() override;

protected:
    // Control variables, in control id order; buildControls binds each one to
    // its descriptor and sets it to its default.
    float m_fGain = 0.0f;
    float m_fPush1 = 0.0f;
    float m_fPush2 = 0.0f;
    float m_fPush3 = 0.0f;
    float m_fPush4 = 0.0f;
    float m_fVolume = 0.0f;
    float m_fMids = 0.0f;
    float m_fSlopeShift = 0.0f;
    float m_fTrim = 0.0f;
    uint32_t m_uGuitarType = 0;
    uint32_t m_uGainfilterType = 0;
    uint32_t m_uGSModel = 0;
    uint32_t m_uVSModel = 0;
    uint32_t m_uStereoMono = 0;
    uint32_t m_uLeftRight = 0;
    uint32_t m_uCircuit = 0;
    uint32_t m_uISDModel = 0;
    uint32_t m_uINModel = 0;
    uint32_t m_uTSType = 0;
    float m_fBoost = 0.0f;
    float m_fAttackMsec = 0.0f;
    float m_fReleaseMsec = 0.0f;
    float m_fNG2Threshold = 0.0f;
    uint32_t m_uPlus = 0;

    // Processing objects (clipping stages, circuit filters, gate detectors)
    // and the per-frame signal chain belong here.
};
