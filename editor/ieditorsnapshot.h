// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pluginterfaces/base/funknown.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

// Offered by the plug-in's editor view: draws the editor as it shows the
// controller's parameters now into a PNG file, whether or not a host window
// holds the view. Tools reach it through the view's queryInterface.
class IEditorSnapshot : public FUnknown
{
public:
    // At the editor's current zoom.
    virtual tresult PLUGIN_API writeSnapshot(const char8* pngPath) = 0;
    // At `scaleFactor` (limited to the editor's zooms), whatever the editor
    // shows on screen; kInvalidArgument for a factor that is not a number.
    virtual tresult PLUGIN_API writeSnapshotAtScale(const char8* pngPath, double scaleFactor) = 0;

    static const FUID iid;
};

DECLARE_CLASS_IID(IEditorSnapshot, 0x4F525658, 0x45444954, 0x534E4150, 0x53484F32)
inline const FUID IEditorSnapshot::iid(IEditorSnapshot_iid);

} // namespace Steinberg::Vst::Duzi2ZAZ3
