// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/vst3editor.h"

#include "gui/coptionmenu.h"
#include "gui/ctextedit.h"
#include "gui/cvstguitimer.h"
#include "gui/parameterchangelistener.h"
#include "gui/uidescription.h"
#include "gui/vst3editordelegate.h"

#include "base/source/fstring.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace VSTGUI
{

using namespace Steinberg;

// The delegate is null when the controller does not implement VST3EditorDelegate. If parsing fails
// or the template is missing, the constructor returns early; open then refuses because of isParsed
// or the failed build.
VST3Editor::VST3Editor(Vst::EditController* controller, UTF8StringPtr templateName,
                       UTF8StringPtr xmlFile)
    : VSTGUIEditor(controller), controller(controller),
      delegate(dynamic_cast<VST3EditorDelegate*>(controller)),
      description(std::make_unique<UIDescription>(xmlFile)),
      templateName(templateName ? templateName : "")
{
    if (!description->parse())
        return;
    const UIAttributes* attributes = description->getViewAttributes(this->templateName.c_str());
    if (!attributes)
        return;
    CPoint size;
    // Size seeds both limits, so a template that gives only size has equal limits and canResize
    // answers no.
    if (attributes->getPointAttribute("size", size))
    {
        setRect(ViewRect(0, 0, static_cast<int32>(size.x), static_cast<int32>(size.y)));
        templateSize = size;
        minSize = size;
        maxSize = size;
    }
    // Explicit limits override the template size; each getPointAttribute call writes only when the
    // attribute is present.
    attributes->getPointAttribute("minSize", minSize);
    attributes->getPointAttribute("maxSize", maxSize);
}

VST3Editor::~VST3Editor()
{
    // Views are released only if the editor is still open; close already releases them otherwise.
    if (frame)
        releaseViews();
}

bool VST3Editor::exchangeView(UTF8StringPtr newTemplateName)
{
    // An unknown template leaves the current one in place. A known one is shown when the next
    // timer notify runs recreateView.
    if (!description->hasTemplate(newTemplateName))
        return false;
    templateName = newTemplateName;
    requestRecreateView();
    return true;
}

ParameterChangeListener* VST3Editor::getParameterChangeListener(int32_t tag) const
{
    auto found = listeners.find(tag);
    return found == listeners.end() ? nullptr : found->second.get();
}

// NaN needs its own case because std::clamp returns NaN unchanged, as every comparison with it is
// false. Example: 0.5 gives 1.0, 4 gives 3.0, and 1.5 stays 1.5.
double VST3Editor::limitZoom(double factor)
{
    if (std::isnan(factor))
        return kMinZoom;
    return std::clamp(factor, kMinZoom, kMaxZoom);
}

void VST3Editor::applyZoom(double factor)
{
    zoom = factor;
    // The unzoomed units are the frame's size while open, otherwise the template's. Example:
    // 333x200 at zoom 1.5 gives 499.5 and 300, which lround makes 500x300.
    const CPoint units = frame ? CPoint(frame->getWidth(), frame->getHeight()) : templateSize;
    if (frame)
        frame->setZoom(zoom);
    setRect(ViewRect(0, 0, static_cast<int32>(std::lround(units.x * zoom)),
                     static_cast<int32>(std::lround(units.y * zoom))));
}

bool VST3Editor::setZoomFactor(double factor)
{
    factor = limitZoom(factor);
    // An equal zoom is reported as success without asking the host again.
    if (factor == zoom)
        return true;
    const double previous = zoom;
    // Zoomed first, so that a host answering with onSize inside resizeView
    // finds the frame at the zoom that size belongs to.
    applyZoom(factor);
    // Only an attached view with a plug frame asks the host. Otherwise the new size simply waits
    // in getRect until the host reads it.
    if (plugFrame && isAttached())
    {
        ViewRect wanted = getRect();
        if (plugFrame->resizeView(this, &wanted) != kResultTrue)
        {
            // A refusal restores the previous zoom and host size, so nothing changes.
            applyZoom(previous);
            return false;
        }
    }
    return true;
}

tresult PLUGIN_API VST3Editor::setContentScaleFactor(ScaleFactor factor)
{
    // The factor goes through setZoomFactor, so values outside 1 to 3 are limited; the host
    // receives kResultTrue in every case.
    setZoomFactor(factor);
    return kResultTrue;
}

CView* VST3Editor::buildTemplate()
{
    // Building passes this editor as the controller, so createView, verifyView and
    // createSubController run during the build and fill listeners and subControllers.
    return description->createView(templateName.c_str(), this);
}

bool PLUGIN_API VST3Editor::open(void* parent, const PlatformType& type)
{
    // This refuses a second open and a description that could not be read.
    if (frame || !description->isParsed())
        return false;
    CView* view = buildTemplate();
    if (!view)
    {
        // A failed build may have left bindings from the views made before it failed; these are
        // dropped.
        listeners.clear();
        subControllers.clear();
        return false;
    }
    frame = new CFrame(CRect(0, 0, view->getWidth(), view->getHeight()), this);
    // The frame is sized in template units and zoomed to the current factor, so the zoom survives
    // a close and reopen.
    frame->setZoom(zoom);
    frame->registerMouseObserver(this);
    // The observers are registered before the view is added, so every later removal reaches
    // onViewRemoved.
    frame->registerViewRemovedObserver(this);
    frame->addView(view);
    // A null parent leaves the frame built but not opened on any platform, and open still
    // succeeds.
    if (parent && !frame->open(parent, type, plugFrame))
    {
        releaseViews();
        return false;
    }
    if (delegate)
        delegate->didOpen(this);
    return true;
}

void PLUGIN_API VST3Editor::close()
{
    if (!frame)
        return;
    // The delegate hears of the close while the views still exist.
    if (delegate)
        delegate->willClose(this);
    releaseViews();
}

void VST3Editor::releaseViews()
{
    // Views go first (their removal unbinds them), then what they pointed to;
    // the frame forgets this editor before it closes.
    frame->unregisterMouseObserver(this);
    frame->setModalView(nullptr);
    frame->removeAll();
    // The view-removed observer is still registered during removeAll, so onViewRemoved detaches
    // each control before the listeners are destroyed.
    frame->unregisterViewRemovedObserver(this);
    frame->close();
    frame = nullptr;
    listeners.clear();
    subControllers.clear();
    // With no frame there is nothing left to rebuild.
    recreatePending = false;
}

void VST3Editor::recreateView()
{
    // The flag is cleared first, so one request rebuilds only once.
    recreatePending = false;
    if (!frame)
        return;
    frame->setModalView(nullptr);
    frame->removeAll();
    // The listeners are cleared after removeAll, for the same reason as in releaseViews. The new
    // build below refills both containers.
    listeners.clear();
    subControllers.clear();
    if (CView* view = buildTemplate())
    {
        // The frame keeps its identity and only takes the new root's size. If the build fails, the
        // frame stays empty but is still invalidated.
        frame->setSize(view->getWidth(), view->getHeight());
        frame->addView(view);
    }
    frame->invalid();
}

void VST3Editor::syncParameters()
{
    // Each bound parameter refreshes its controls, and so does any sub-controller that implements
    // IParameterSync.
    for (auto& [tag, listener] : listeners)
        listener->syncParameters();
    for (auto& subController : subControllers)
        if (auto* sync = dynamic_cast<IParameterSync*>(subController.get()))
            sync->syncParameters();
}

CMessageResult VST3Editor::notify(CBaseObject* sender, IdStringPtr message)
{
    // The pointer is compared to the timer message, not the text. A pending rebuild runs before
    // the sync, so new controls show current values on the same tick.
    if (message == CVSTGUITimer::kMsgTimer)
    {
        if (recreatePending)
            recreateView();
        syncParameters();
    }
    return VSTGUIEditor::notify(sender, message);
}

int32_t VST3Editor::getKnobMode() const
{
    // Any host mode other than the two circular ones, linear included, maps to kLinearMode.
    switch (Vst::EditController::getHostKnobMode())
    {
    case Vst::kCircularMode:
        return kCircularMode;
    case Vst::kRelativCircularMode:
        return kRelativCircularMode;
    default:
        return kLinearMode;
    }
}

void VST3Editor::valueChanged(CControl* control)
{
    // Controls whose tag has no binding are ignored.
    ParameterChangeListener* listener = getParameterChangeListener(control->getTag());
    if (!listener)
        return;
    // For a text edit, value is replaced by what the controller parses from the typed text;
    // otherwise the control's normalized value is sent.
    Vst::ParamValue value = control->getValueNormalized();
    if (auto* textEdit = dynamic_cast<CTextEdit*>(control); textEdit && listener->getParameter())
    {
        // Typed text goes through the parameter's own parsing; text it
        // refuses brings the parameter's current value back into view.
        String text(textEdit->getText().c_str());
        // The controller parses UTF-16, so the UTF-8 text is widened first.
        text.toWideString(kCP_Utf8);
        if (controller->getParamValueByString(listener->getParameterID(),
                                              const_cast<Vst::TChar*>(text.text16()),
                                              value) != kResultTrue)
        {
            listener->changed();
            return;
        }
    }
    listener->performEdit(value);
}

void VST3Editor::controlBeginEdit(CControl* control)
{
    // Begin and end of a gesture are forwarded only for bound tags.
    if (ParameterChangeListener* listener = getParameterChangeListener(control->getTag()))
        listener->beginEdit();
}

void VST3Editor::controlEndEdit(CControl* control)
{
    if (ParameterChangeListener* listener = getParameterChangeListener(control->getTag()))
        listener->endEdit();
}

CView* VST3Editor::createView(const UIAttributes& attributes, const IUIDescription* uiDescription)
{
    const std::string* name = attributes.getAttributeValue("custom-view-name");
    // Only views naming a custom view, and only when a delegate exists, are offered to the
    // delegate.
    if (!delegate || !name)
        return nullptr;
    return delegate->createCustomView(name->c_str(), attributes, uiDescription, this);
}

CView* VST3Editor::verifyView(CView* view, const UIAttributes& attributes,
                              const IUIDescription* uiDescription)
{
    auto* control = dynamic_cast<CControl*>(view);
    // Only controls with a tag whose listener is this editor, as set by applyControl, are bound.
    // The tag is used directly as the parameter id: the first control of a tag creates the
    // binding, and later ones join it.
    if (control && control->getTag() != -1 && control->getListener() == this)
    {
        if (ParameterChangeListener* listener = getParameterChangeListener(control->getTag()))
            listener->addControl(control);
        else
            listeners.emplace(control->getTag(),
                              std::make_unique<ParameterChangeListener>(
                                  controller, static_cast<Vst::ParamID>(control->getTag()), control));
    }
    // The delegate may replace the view, and its answer is what the description uses.
    return delegate ? delegate->verifyView(view, attributes, uiDescription, this) : view;
}

IController* VST3Editor::createSubController(UTF8StringPtr name, const IUIDescription* uiDescription)
{
    if (!delegate)
        return nullptr;
    IController* subController = delegate->createSubController(name, uiDescription, this);
    // The editor takes ownership of each sub-controller, releasing it on rebuild or close.
    if (subController)
        subControllers.emplace_back(subController);
    return subController;
}

CMouseEventResult VST3Editor::onMouseDown(CFrame* onFrame, const CPoint& where,
                                          const CButtonState& buttons)
{
    // Only right-clicks, and only with a delegate, can open a context menu.
    if (!buttons.isRightButton() || !delegate)
        return kMouseEventNotHandled;
    COptionMenu* menu = delegate->createContextMenu(where, this);
    if (!menu)
        return kMouseEventNotHandled;
    menu->popup(onFrame, where);
    // The editor drops its reference after the popup, and the click counts as handled with no
    // further events.
    menu->forget();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void VST3Editor::onViewRemoved(CFrame*, CView* view)
{
    // A removed control is taken out of every binding, not only the one for its current tag.
    if (auto* control = dynamic_cast<CControl*>(view))
        for (auto& [tag, listener] : listeners)
            listener->removeControl(control);
}

tresult PLUGIN_API VST3Editor::findParameter(int32 xPos, int32 yPos, Vst::ParamID& resultTag)
{
    const CPoint where(xPos, yPos);
    Vst::ParamID id = 0;
    // The delegate is asked first. A private parameter it finds is not returned; the search then
    // continues over the views.
    if (delegate && delegate->findParameter(where, id, this) && !delegate->isPrivateParameter(id))
    {
        resultTag = id;
        return kResultTrue;
    }
    if (!frame)
        return kResultFalse;
    // The search walks from the deepest view at the point out through its parents, and the first
    // bound control with a parameter decides. A private parameter ends the search with no result
    // instead of looking further out.
    for (CView* view = frame->getViewAt(where, true); view; view = view->getParentView())
    {
        auto* control = dynamic_cast<CControl*>(view);
        ParameterChangeListener* listener = control ? getParameterChangeListener(control->getTag()) : nullptr;
        if (!listener || !listener->getParameter())
            continue;
        if (delegate && delegate->isPrivateParameter(listener->getParameterID()))
            return kResultFalse;
        resultTag = listener->getParameterID();
        return kResultTrue;
    }
    return kResultFalse;
}

tresult PLUGIN_API VST3Editor::canResize()
{
    // Equal limits mean a fixed size.
    return minSize == maxSize ? kResultFalse : kResultTrue;
}

tresult PLUGIN_API VST3Editor::checkSizeConstraint(ViewRect* rect)
{
    if (!rect)
        return kInvalidArgument;
    // The limits are the template's, zoomed like everything else. The host's
    // corners may be anything: the size is taken in 64 bits, and a corner so
    // far out that the limited size would not fit moves in.
    const auto scaled = [this](CCoord units) { return static_cast<int64_t>(std::lround(units * zoom)); };
    // The upper bound is the larger of the two limits, so clamp's low bound never exceeds its high
    // bound. Example: at zoom 2 with limits 400x300 and 800x600, a request of 1000x500 becomes
    // 1000x600.
    const auto width = std::clamp<int64_t>(int64_t(rect->right) - rect->left, scaled(minSize.x),
                                           scaled(std::max(minSize.x, maxSize.x)));
    const auto height = std::clamp<int64_t>(int64_t(rect->bottom) - rect->top, scaled(minSize.y),
                                            scaled(std::max(minSize.y, maxSize.y)));
    // Example: a left edge of INT32_MAX - 100 with width 800 moves to INT32_MAX - 800, so right
    // still fits in 32 bits.
    rect->left = static_cast<int32>(std::min<int64_t>(rect->left, INT32_MAX - width));
    rect->top = static_cast<int32>(std::min<int64_t>(rect->top, INT32_MAX - height));
    rect->right = static_cast<int32>(rect->left + width);
    rect->bottom = static_cast<int32>(rect->top + height);
    return kResultTrue;
}

tresult PLUGIN_API VST3Editor::onSize(ViewRect* newSize)
{
    if (!newSize)
        return kInvalidArgument;
    // The host's rectangle is brought within the limits in place before the base class applies it.
    checkSizeConstraint(newSize);
    return VSTGUIEditor::onSize(newSize);
}

} // namespace VSTGUI
