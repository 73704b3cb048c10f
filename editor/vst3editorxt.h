// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/editorzoom.h"
#include "editor/ieditorsnapshot.h"
#include "framework/controllist.h"
#include "gui/vst3editor.h"

class CPlugIn;

namespace Steinberg::Vst::Duzi2ZAZ3
{

// The editor built from the plug-in's UI description. Beyond the stock
// editor it ticks at a fixed 20 Hz and tells the controller of every tick
// ("VSTGUITimerPing") and of every re-creation of its views ("RecreateView");
// it redraws the whole frame on each tick, so meters advance their
// ballistics once per tick; it takes its knob mode from the effect, never
// asks the host before a size change, and after each edit lets the effect
// move the controls that depend on the one edited. Tools can have it draw
// itself into a PNG through IEditorSnapshot.
//
// Zoom: a right click on the face offers the zoom steps. The user's pick
// wins over the host's content scale; it is kept in the instance's
// EditorZoomSetting (saved with the project) and as the user's default for
// new editors. Without a pick in the instance the editor opens at the user's
// default, and without one at the host's scale.
class VST3EditorXT : public VSTGUI::VST3Editor, public IEditorSnapshot
{
public:
    static constexpr int32 kIdleRateMs = 50;
    // Knob modes as effects state them; kFollowHost takes the host's.
    enum KnobMode : int32_t
    {
        kCircular = 0,
        kRelativeCircular = 1,
        kLinear = 2,
        kFollowHost = 3,
    };

    VST3EditorXT(EditController* controller, VSTGUI::UTF8StringPtr templateName,
                 VSTGUI::UTF8StringPtr xmlFile);

    // Binds the editor to `effect` (not owned) and copies its control list.
    // Called once, right after construction.
    void setPlugIn(CPlugIn* effect);
    CPlugIn* getPlugIn() const { return effect; }
    void setEditorKnobMode(int32_t mode) { knobMode = mode; }
    const ControlList& getControlListCopy() const { return controls; }

    // The instance's zoom: applied now (its pick, else the user's default),
    // and where the user's picks go. Not owned; outlives the editor.
    void setZoomSetting(EditorZoomSetting* setting);
    // The user picks a zoom: false, and nothing kept, when the host refuses
    // the new size.
    bool chooseZoom(double factor);
    tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override;
    // A view kept while closed (as VST 2 hosts do) takes the instance's zoom
    // of a restored project before the host measures it.
    tresult PLUGIN_API getSize(ViewRect* size) override;
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CFrame* frame, const VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;

    int32_t getKnobMode() const override;
    bool beforeSizeChange(const VSTGUI::CRect& newSize, const VSTGUI::CRect& oldSize) override;
    VSTGUI::CMessageResult notify(VSTGUI::CBaseObject* sender,
                                  VSTGUI::IdStringPtr message) override;
    void valueChanged(VSTGUI::CControl* control) override;

    // Builds the views off-screen for the picture when no window holds them.
    tresult PLUGIN_API writeSnapshot(const char8* pngPath) override;
    tresult PLUGIN_API writeSnapshotAtScale(const char8* pngPath, double scaleFactor) override;

    OBJ_METHODS(VST3EditorXT, VST3Editor)
    DEFINE_INTERFACES
    DEF_INTERFACE(IEditorSnapshot)
    END_DEFINE_INTERFACES(VST3Editor)
    REFCOUNT_METHODS(VST3Editor)

private:
    // Typed text reaches the parameter through its own parser; false when
    // the parameter cannot read it.
    bool parseTypedText(const VSTGUI::CControl* control, ParamID id, ParamValue& normalized);
    void updateLinkedControls(uint32_t controlId, float plainValue);
    // Follows a zoom the instance got from elsewhere (a restored project).
    void followZoomSetting();

    // Hears the pick from the zoom menu.
    class ZoomMenuListener : public VSTGUI::IControlListener
    {
    public:
        explicit ZoomMenuListener(VST3EditorXT& editor) : editor(editor) {}
        void valueChanged(VSTGUI::CControl* control) override;

    private:
        VST3EditorXT& editor;
    };

    ControlList controls;
    EditorZoomSetting* zoomSetting = nullptr;
    // The instance's zoom last seen, so that a change of it is noticed once.
    float seenInstanceZoom = EditorZoomSetting::kNone;
    // Whether the user's pick (in this instance or as the default) holds,
    // in which case the host's scale is only remembered.
    bool userZoomHolds = false;
    ZoomMenuListener zoomMenuListener{*this};
    int32_t knobMode = kFollowHost;
    CPlugIn* effect = nullptr;
};

} // namespace Steinberg::Vst::Duzi2ZAZ3
