// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "public.sdk/source/vst/vstparameters.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

// A read-only output parameter that carries a meter's linear level (0..1)
// back to the host and shows it in decibels. The level is already normalized,
// so plain and normalized values are the same.
class PeakParameter : public Parameter
{
public:
    // Step count 0, default 0.5, root unit; the value starts at 1.
    PeakParameter(int32 flags, ParamID id, const TChar* title);

    // "20 log10(level)" with three decimals; at or below 0.0001 (-80 dB) the
    // text is minus infinity.
    void toString(ParamValue normalized, String128 text) const SMTG_OVERRIDE;
    // A meter cannot be typed in.
    bool fromString(const TChar* text, ParamValue& normalized) const SMTG_OVERRIDE;
    ParamValue toPlain(ParamValue normalized) const SMTG_OVERRIDE;
    ParamValue toNormalized(ParamValue plain) const SMTG_OVERRIDE;

    OBJ_METHODS(PeakParameter, Parameter)
};

} // namespace Steinberg::Vst::Duzi2ZAZ3
