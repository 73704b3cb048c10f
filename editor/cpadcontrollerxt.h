// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/padcontroller.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

// The pad sub-controller that sub-controller names of the form
// "Joystick_X<id>_Y<id>" or "TrackPad_X<id>_Y<id>" create: it binds the pad
// among its views to the two parameters named there. With a CXYPadXT, whose
// values flip y, the y parameter reads 1 at the top.
class CPadControllerXT : public VSTGUI::PadController
{
public:
    using PadController::PadController;
};

} // namespace Steinberg::Vst::Duzi2ZAZ3
