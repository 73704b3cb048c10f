// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/cframe.h"
#include "gui/icontroller.h"
#include "gui/vstguieditor.h"

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivstplugview.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VSTGUI
{

class ParameterChangeListener;
class UIDescription;
class VST3EditorDelegate;

// The editor built from a UI description. It shows one template, binds every
// control with a tag to the edit controller's parameter of that id, asks the
// controller's VST3EditorDelegate for custom views and sub-controllers, and on
// each idle tick carries out a scheduled re-creation of its views and brings
// the controls up to date with the parameters.
//
// The editor can be zoomed as a whole (the host's content scale, or a zoom
// of the editor's own choosing): the size the host sees is the template's
// size times the zoom, the views keep their template coordinates.
class VST3Editor : public Steinberg::Vst::VSTGUIEditor,
                   public IController,
                   public IMouseObserver,
                   public IViewRemovedObserver,
                   public Steinberg::Vst::IParameterFinder,
                   public Steinberg::IPlugViewContentScaleSupport
{
public:
    // The zooms the editor draws at; bitmaps come in copies up to the largest.
    static constexpr double kMinZoom = 1.0;
    static constexpr double kMaxZoom = 3.0;
    // The supported zoom nearest to `factor`; NaN gives the smallest.
    static double limitZoom(double factor);

    // Reads the description at once, so that the view size is known before
    // the host attaches the view; a description that cannot be read leaves an
    // editor that does not open.
    VST3Editor(Steinberg::Vst::EditController* controller, UTF8StringPtr templateName,
               UTF8StringPtr xmlFile);
    ~VST3Editor() override;

    Steinberg::Vst::EditController* getController() const { return controller; }
    VST3EditorDelegate* getDelegate() const { return delegate; }
    const UIDescription* getUIDescription() const { return description.get(); }
    const std::string& getTemplateName() const { return templateName; }

    // Shows another template from the next idle tick on.
    bool exchangeView(UTF8StringPtr newTemplateName);
    // Rebuilds the views on the next idle tick.
    void requestRecreateView() { recreatePending = true; }
    bool isRecreateViewPending() const { return recreatePending; }
    // The binding of a tag, or null.
    ParameterChangeListener* getParameterChangeListener(int32_t tag) const;

    double getZoomFactor() const { return zoom; }
    // Zooms the editor to `factor` (limited to the supported range). While
    // attached, the host is asked for the new size first; if it refuses,
    // nothing changes and the answer is false.
    bool setZoomFactor(double factor);
    // The host's scale of the screen: the editor zooms to it (limited).
    Steinberg::tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override;

    bool PLUGIN_API open(void* parent, const PlatformType& type) override;
    void PLUGIN_API close() override;
    CMessageResult notify(CBaseObject* sender, IdStringPtr message) override;
    // Follows the host's knob mode.
    int32_t getKnobMode() const override;

    void valueChanged(CControl* control) override;
    void controlBeginEdit(CControl* control) override;
    void controlEndEdit(CControl* control) override;
    CView* createView(const UIAttributes& attributes, const IUIDescription* description) override;
    CView* verifyView(CView* view, const UIAttributes& attributes,
                      const IUIDescription* description) override;
    IController* createSubController(UTF8StringPtr name, const IUIDescription* description) override;

    CMouseEventResult onMouseDown(CFrame* frame, const CPoint& where,
                                  const CButtonState& buttons) override;
    void onViewRemoved(CFrame* frame, CView* view) override;

    Steinberg::tresult PLUGIN_API findParameter(Steinberg::int32 xPos, Steinberg::int32 yPos,
                                                Steinberg::Vst::ParamID& resultTag) override;
    Steinberg::tresult PLUGIN_API canResize() override;
    Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;
    Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;

    OBJ_METHODS(VST3Editor, VSTGUIEditor)
    DEFINE_INTERFACES
    DEF_INTERFACE(Steinberg::Vst::IParameterFinder)
    DEF_INTERFACE(Steinberg::IPlugViewContentScaleSupport)
    END_DEFINE_INTERFACES(VSTGUIEditor)
    REFCOUNT_METHODS(VSTGUIEditor)

private:
    CView* buildTemplate();
    void recreateView();
    void releaseViews();
    void syncParameters();
    // Sets the zoom of the editor and its frame, and the size the host sees.
    void applyZoom(double factor);

    Steinberg::Vst::EditController* controller;
    VST3EditorDelegate* delegate;
    std::unique_ptr<UIDescription> description;
    std::string templateName;
    CPoint templateSize;
    CPoint minSize;
    CPoint maxSize;
    double zoom = 1;
    bool recreatePending = false;
    std::map<int32_t, std::unique_ptr<ParameterChangeListener>> listeners;
    std::vector<std::unique_ptr<IController>> subControllers;
};

} // namespace VSTGUI
