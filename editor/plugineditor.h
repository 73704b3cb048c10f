// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "public.sdk/source/vst/vsteditcontroller.h"

class CPlugIn;

namespace Steinberg::Vst::Duzi2ZAZ3
{

class EditorZoomSetting;

// The description the editor is built from, and the stock one it falls back
// to when that cannot be read.
inline constexpr const char* kEditorDescription = "vosk.uidesc";
inline constexpr const char* kFallbackDescription = "vstgui.uidesc";
inline constexpr const char* kEditorTemplate = "Editor";

// The answer to the host's createView(name) for a controller serving
// `effect`: null without an effect, for any name but "editor" and for an
// effect without an editor. An effect that draws its own editor gets the
// view that hands it the host window; any other gets the editor built from
// the UI description, or the stock editor when the description cannot be
// read. Resources come from the folder set with VSTGUI::setResourceBasePath,
// the bundle's own unless one was set. The editor built from the description
// opens at the instance's `zoom` (if given) and keeps the user's pick there.
IPlugView* createPlugInEditor(EditController* controller, CPlugIn* effect, FIDString name,
                              EditorZoomSetting* zoom = nullptr);

} // namespace Steinberg::Vst::Duzi2ZAZ3
