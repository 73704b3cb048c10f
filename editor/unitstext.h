// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace Steinberg::Vst::Duzi2ZAZ3
{

// A control's units as a view appends them: without the blanks, tabs and line
// feeds an effect may have left around them.
std::string trimUnits(const char* units);

// `text` followed by one blank and `units`, or `text` alone without units.
std::string withUnits(const std::string& text, const std::string& units);

} // namespace Steinberg::Vst::Duzi2ZAZ3
