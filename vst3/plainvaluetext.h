// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pluginterfaces/vst/vsttypes.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

// The text of a plain value with `precision` decimals, no units; empty when
// it would not fit the 128 characters.
void printPlainValue(ParamValue plain, int32 precision, String128 text);

// Parses `text` as a number. False for text that is not a number (any
// character outside ASCII, or more than 127 of them), and for infinities and
// NaN, which no parameter can take.
bool parsePlainValue(const TChar* text, ParamValue& plain);

} // namespace Steinberg::Vst::Duzi2ZAZ3
