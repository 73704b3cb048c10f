// SPDX-License-Identifier: GPL-3.0-or-later
// The editor interface ids that no compiled SDK source defines. The toolkit
// needs them on its own (its tests link no plug-in code); they are weak so
// that the plug-in's definitions of the same ids sit beside them without a clash.
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

namespace Steinberg
{

__attribute__((weak)) const FUID IPlugView::iid(IPlugView_iid);
__attribute__((weak)) const FUID IPlugFrame::iid(IPlugFrame_iid);
__attribute__((weak))
const FUID IPlugViewContentScaleSupport::iid(IPlugViewContentScaleSupport_iid);

namespace Linux
{
__attribute__((weak)) const FUID IEventHandler::iid(IEventHandler_iid);
__attribute__((weak)) const FUID ITimerHandler::iid(ITimerHandler_iid);
__attribute__((weak)) const FUID IRunLoop::iid(IRunLoop_iid);
} // namespace Linux

} // namespace Steinberg
