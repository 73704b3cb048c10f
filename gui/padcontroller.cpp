// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/padcontroller.h"

#include "gui/cxypad.h"

namespace VSTGUI
{

PadController::PadController(IController* baseController,
                             Steinberg::Vst::EditController* editController,
                             Steinberg::Vst::Parameter* xParam, Steinberg::Vst::Parameter* yParam)
    : baseController(baseController), editController(editController)
{
    // shown starts at -1, which no normalized value equals, so the first sync always updates the
    // pad.
    if (xParam)
        x = {true, xParam->getInfo().id, -1};
    if (yParam)
        y = {true, yParam->getInfo().id, -1};
}

PadController::~PadController() = default;

void PadController::valueChanged(CControl* control)
{
    // Only the pad is handled here; any other control goes to the base controller, or nowhere
    // without one.
    if (control != padControl)
    {
        if (baseController)
            baseController->valueChanged(control);
        return;
    }
    float padX = 0.f;
    float padY = 0.f;
    // The pad's one value splits into the two coordinates.
    CXYPad::calculateXY(control->getValue(), padX, padY);
    for (auto [axis, value] : {std::pair{&x, padX}, std::pair{&y, padY}})
    {
        if (!axis->bound)
            continue;
        // The value is set, then read back; the read-back value is what gets remembered as shown
        // and sent to the host, so the next syncParameters sees no change from this edit.
        editController->setParamNormalized(axis->id, value);
        axis->shown = editController->getParamNormalized(axis->id);
        editController->performEdit(axis->id, axis->shown);
    }
}

void PadController::controlBeginEdit(CControl* control)
{
    if (control != padControl)
    {
        if (baseController)
            baseController->controlBeginEdit(control);
        return;
    }
    // Each bound parameter gets one begin per gesture, matched by the end in controlEndEdit.
    for (const Axis* axis : {&x, &y})
        if (axis->bound)
            editController->beginEdit(axis->id);
}

void PadController::controlEndEdit(CControl* control)
{
    if (control != padControl)
    {
        if (baseController)
            baseController->controlEndEdit(control);
        return;
    }
    for (const Axis* axis : {&x, &y})
        if (axis->bound)
            editController->endEdit(axis->id);
}

CView* PadController::createView(const UIAttributes& attributes, const IUIDescription* description)
{
    return baseController ? baseController->createView(attributes, description) : nullptr;
}

CView* PadController::verifyView(CView* view, const UIAttributes& attributes,
                                 const IUIDescription* description)
{
    // Only the first pad is claimed: it reports to this controller and is set from the parameters
    // at once, while later pads go to the base controller.
    if (auto* pad = dynamic_cast<CXYPad*>(view); pad && !padControl)
    {
        padControl = pad;
        padControl->setListener(this);
        showParameters();
        return view;
    }
    return baseController ? baseController->verifyView(view, attributes, description) : view;
}

IControlListener* PadController::getControlListener(UTF8StringPtr controlTagName)
{
    // Without a base controller no listener is given, where IController's default gives itself.
    return baseController ? baseController->getControlListener(controlTagName) : nullptr;
}

IController* PadController::createSubController(UTF8StringPtr name, const IUIDescription* description)
{
    return baseController ? baseController->createSubController(name, description) : nullptr;
}

void PadController::syncParameters()
{
    // An exact comparison with the value last shown; an unbound axis never counts as changed.
    const bool xChanged = x.bound && editController->getParamNormalized(x.id) != x.shown;
    const bool yChanged = y.bound && editController->getParamNormalized(y.id) != y.shown;
    if (xChanged || yChanged)
        showParameters();
}

void PadController::showParameters()
{
    if (!padControl)
        return;
    float padX = 0.f;
    float padY = 0.f;
    // An unbound axis keeps the pad's current coordinate.
    CXYPad::calculateXY(padControl->getValue(), padX, padY);
    if (x.bound)
    {
        x.shown = editController->getParamNormalized(x.id);
        padX = static_cast<float>(x.shown);
    }
    if (y.bound)
    {
        y.shown = editController->getParamNormalized(y.id);
        padY = static_cast<float>(y.shown);
    }
    padControl->setValue(CXYPad::calculateValue(padX, padY));
    // Redraws the pad with the combined value.
    padControl->invalid();
}

} // namespace VSTGUI
