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
    virtual tresult PLUGIN_API writeSnapshot(const char8* pngPath) = 0;

    static const FUID iid;
};

DECLARE_CLASS_IID(IEditorSnapshot, 0x4F525658, 0x45444954, 0x534E4150, 0x53484F54)
inline const FUID IEditorSnapshot::iid(IEditorSnapshot_iid);

} // namespace Steinberg::Vst::Duzi2ZAZ3
