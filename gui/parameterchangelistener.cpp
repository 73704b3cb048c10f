// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/parameterchangelistener.h"

#include "gui/coptionmenu.h"
#include "gui/ctextlabel.h"

#include "base/source/fstring.h"

#include <algorithm>

namespace VSTGUI
{
namespace
{
// Builds a Steinberg::String from the UTF-16 String128 and converts it to UTF-8; when text8()
// yields null, the result is empty rather than a string built from a null pointer.
UTF8String toUtf8(const Steinberg::Vst::String128 text)
{
    Steinberg::String converted(text);
    converted.toMultiByte(Steinberg::kCP_Utf8);
    return converted.text8() ? converted.text8() : "";
}
} // namespace

using Steinberg::Vst::ParamValue;

ParameterChangeListener::ParameterChangeListener(Steinberg::Vst::EditController* controller,
                                                 Steinberg::Vst::ParamID id, CControl* control)
    : controller(controller), id(id)
{
    // A null control is ignored by addControl, so a listener made with a null control starts with
    // no controls at all.
    addControl(control);
}

Steinberg::Vst::Parameter* ParameterChangeListener::getParameter() const
{
    return controller->getParameterObject(id);
}

void ParameterChangeListener::addControl(CControl* control)
{
    // A control already in the list is not added again, so it is updated once per change, not once
    // per addition.
    if (!control || std::find(controls.begin(), controls.end(), control) != controls.end())
        return;
    controls.push_back(control);
    // A newly added control shows the current value at once. updateControl dereferences the
    // parameter without checking it, so each caller first makes sure getParameter() is non-null.
    if (getParameter())
        updateControl(control, controller->getParamNormalized(id));
}

void ParameterChangeListener::removeControl(CControl* control)
{
    // Removes every occurrence of the control; a control that was never added leaves the list
    // unchanged.
    std::erase(controls, control);
}

void ParameterChangeListener::beginEdit()
{
    if (getParameter())
        controller->beginEdit(id);
}

void ParameterChangeListener::endEdit()
{
    if (getParameter())
        controller->endEdit(id);
}

void ParameterChangeListener::performEdit(ParamValue normalized)
{
    if (!getParameter())
        return;
    // The value is stored first and then read back, so the host is sent whatever the parameter
    // kept, which may differ from the argument.
    controller->setParamNormalized(id, normalized);
    controller->performEdit(id, controller->getParamNormalized(id));
    // changed() also records shownValue, so the next syncParameters finds nothing new and does not
    // repaint.
    changed();
}

void ParameterChangeListener::changed()
{
    if (!getParameter())
        return;
    // shownValue starts at -1, which no normalized value (0 to 1) equals, so the first
    // syncParameters always repaints.
    shownValue = controller->getParamNormalized(id);
    for (CControl* control : controls)
        updateControl(control, shownValue);
}

void ParameterChangeListener::syncParameters()
{
    // The comparison is exact, so any change, however small, repaints every bound control.
    if (getParameter() && controller->getParamNormalized(id) != shownValue)
        changed();
}

void ParameterChangeListener::updateControl(CControl* control, ParamValue normalized)
{
    Steinberg::Vst::Parameter* parameter = getParameter();
    const Steinberg::Vst::ParameterInfo& info = parameter->getInfo();
    // A stepped parameter shows plain values (0 to the step count for a
    // list); a continuous one shows its normalized value.
    if (info.stepCount > 0)
    {
        // For a list with stepCount 3 whose plain values start at 0, minimum is 0 and maximum is
        // 3.
        const auto minimum = static_cast<float>(parameter->toPlain(0));
        const auto maximum = static_cast<float>(parameter->toPlain(1));
        const auto plain = static_cast<float>(parameter->toPlain(normalized));
        if (auto* menu = dynamic_cast<COptionMenu*>(control))
        {
            // The menu is rebuilt only when its entry count differs from stepCount + 1, so a menu
            // that already has the right count keeps its entries.
            if (menu->getNbEntries() != info.stepCount + 1)
            {
                menu->removeAllEntry();
                for (int32_t step = 0; step <= info.stepCount; ++step)
                {
                    Steinberg::Vst::String128 text{};
                    // Each entry's text comes from the plain value minimum + step turned back into
                    // a normalized value. With minimum 1 and stepCount 2, the texts are those of
                    // plain 1, 2 and 3.
                    parameter->toString(parameter->toNormalized(minimum + step), text);
                    menu->addEntry(toUtf8(text));
                }
            }
            menu->setDefaultValue(
                static_cast<float>(parameter->toPlain(info.defaultNormalizedValue)) - minimum);
            // Menu values are zero-based entry indices, so the plain value is shifted by the
            // minimum: plain 3 with minimum 1 selects entry 2.
            menu->setValue(plain - minimum);
        }
        else
        {
            // Any other stepped control takes the plain range and value directly.
            control->setMin(minimum);
            control->setMax(maximum);
            control->setDefaultValue(static_cast<float>(parameter->toPlain(info.defaultNormalizedValue)));
            control->setValue(plain);
        }
    }
    else
    {
        // A continuous parameter puts every control on the range 0 to 1.
        control->setMin(0.f);
        control->setMax(1.f);
        control->setDefaultValue(static_cast<float>(info.defaultNormalizedValue));
        control->setValueNormalized(static_cast<float>(normalized));
    }
    // A text label, whatever branch ran above, also shows the parameter's formatted text for the
    // value.
    if (auto* label = dynamic_cast<CTextLabel*>(control))
    {
        Steinberg::Vst::String128 text{};
        parameter->toString(normalized, text);
        label->setText(toUtf8(text));
    }
    // Marks the control for redrawing.
    control->invalid();
}

} // namespace VSTGUI
