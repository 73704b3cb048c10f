// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/componentstate.h"

#include "pluginterfaces/base/ibstream.h"

class CPlugIn;

namespace Steinberg::Vst::Duzi2ZAZ3
{

// The component state (framework/componentstate.h) on a host's IBStream.
// False for a null stream, and as the framework's writer and reader say.
bool writeComponentState(IBStream* stream, const CPlugIn& effect, bool bypass, float editorZoom);
bool readComponentState(IBStream* stream, const CPlugIn& effect, ComponentState& state);

} // namespace Steinberg::Vst::Duzi2ZAZ3
