// SPDX-License-Identifier: GPL-3.0-or-later
// This project's own definitions of the editor interface ids the SDK library leaves out.
//
// The SDK's EditController refers to IPlugView::iid and editors need the
// frame and Linux run-loop ids, but no compiled SDK source defines them. They
// are weak here so that another definition elsewhere in the plug-in wins
// without a clash.
#include "pluginterfaces/gui/iplugview.h"

namespace Steinberg {

__attribute__((weak)) const FUID IPlugView::iid(IPlugView_iid);
__attribute__((weak)) const FUID IPlugFrame::iid(IPlugFrame_iid);

namespace Linux {
__attribute__((weak)) const FUID IEventHandler::iid(IEventHandler_iid);
__attribute__((weak)) const FUID ITimerHandler::iid(ITimerHandler_iid);
__attribute__((weak)) const FUID IRunLoop::iid(IRunLoop_iid);
} // namespace Linux

} // namespace Steinberg
