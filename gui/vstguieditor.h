// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cbaseobject.h"
#include "gui/cvstguitimer.h"
#include "gui/iplatformframe.h"
#include "gui/vstguieditorinterface.h"

#include "public.sdk/source/vst/vsteditcontroller.h"

namespace Steinberg::Vst
{

// The plug-in view that hosts a frame: the host attaches it to an X11 window
// and it opens the frame there, runs the idle timer from the host's run loop
// while attached, and passes keys and the wheel on to the frame.
class VSTGUIEditor : public EditorView,
                     public VSTGUI::VSTGUIEditorInterface,
                     public VSTGUI::CBaseObject
{
public:
    // `controller` is the EditController the editor serves.
    explicit VSTGUIEditor(void* controller, ViewRect* size = nullptr);
    ~VSTGUIEditor() override;

    // Builds the frame and opens it in `parent`; a null parent builds it
    // off-screen, for rendering without a window.
    virtual bool PLUGIN_API open(void* parent, const VSTGUI::PlatformType& type =
                                                   VSTGUI::PlatformType::kDefaultNative) = 0;
    virtual void PLUGIN_API close() = 0;

    // The idle timer's interval; the timer runs while the view is attached.
    void setIdleRate(int32 milliseconds);
    int32 getIdleRate() const { return idleRate; }
    IPlugFrame* getPlugFrame() const { return plugFrame; }

    // On each timer tick: lets the frame paint.
    VSTGUI::CMessageResult notify(VSTGUI::CBaseObject* sender, VSTGUI::IdStringPtr message) override;
    // Asks the host to resize the view while attached, unless the host itself
    // is resizing it.
    bool beforeSizeChange(const VSTGUI::CRect& newSize, const VSTGUI::CRect& oldSize) override;

    tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override;
    tresult PLUGIN_API attached(void* parent, FIDString type) override;
    tresult PLUGIN_API removed() override;
    tresult PLUGIN_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) override;
    tresult PLUGIN_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) override;
    tresult PLUGIN_API onWheel(float distance) override;
    // Resizes the frame to the size the host gives.
    tresult PLUGIN_API onSize(ViewRect* newSize) override;

protected:
    VSTGUI::CVSTGUITimer* timer = nullptr;

private:
    int32 idleRate = 0;
    // Set while the host resizes the view, so the frame does not ask it back.
    bool resizingFromHost = false;
};

} // namespace Steinberg::Vst
