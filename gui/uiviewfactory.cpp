// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/uiviewfactory.h"

#include "gui/canimknob.h"
#include "gui/cbitmap.h"
#include "gui/ckickbutton.h"
#include "gui/conoffbutton.h"
#include "gui/coptionmenu.h"
#include "gui/ctextedit.h"
#include "gui/cviewcontainer.h"
#include "gui/cvumeter.h"
#include "gui/cxypad.h"
#include "gui/uidescription.h"

#include <cmath>
#include <functional>
#include <map>

namespace VSTGUI
{
namespace
{
// Reads one view's attributes, reporting the values it cannot use.
class AttributeReader
{
public:
    // The reader keeps only references, so it is usable only while the attributes and the
    // description it was built from are alive; applyAttributeValues builds one on the stack for
    // each view it handles.
    AttributeReader(const UIAttributes& attributes, const UIDescription& description)
        : attributes(attributes), description(description)
    {
    }

    // The attribute's text if present and not empty.
    const std::string* value(const char* name) const
    {
        const std::string* text = attributes.getAttributeValue(name);
        // Text that is present but empty counts as absent, so each typed reader below treats it as
        // not given: nothing is reported and the view keeps its current value.
        return text && !text->empty() ? text : nullptr;
    }

    // Three outcomes: an absent or empty attribute gives false with no report; text that
    // getDoubleAttribute cannot parse gives false after a report through invalid; otherwise the
    // result is filled in and the answer is true. Callers apply the value only on true.
    bool number(const char* name, double& result) const
    {
        if (!value(name))
            return false;
        if (attributes.getDoubleAttribute(name, result))
            return true;
        invalid(name);
        return false;
    }

    // Follows the same three outcomes as number, for a point value.
    bool point(const char* name, CPoint& result) const
    {
        if (!value(name))
            return false;
        if (attributes.getPointAttribute(name, result))
            return true;
        invalid(name);
        return false;
    }

    // Follows the same three outcomes as number, for a boolean value.
    bool boolean(const char* name, bool& result) const
    {
        if (!value(name))
            return false;
        if (attributes.getBooleanAttribute(name, result))
            return true;
        invalid(name);
        return false;
    }

    // The text is a colour name looked up in the description. An unknown name is reported with
    // both the colour and the attribute it came from.
    bool color(const char* name, CColor& result) const
    {
        const std::string* text = value(name);
        if (!text)
            return false;
        if (description.getColor(text->c_str(), result))
            return true;
        description.reportProblem(std::string("unknown colour \"") + *text + "\" for \"" + name + "\"");
        return false;
    }

    // Unlike color and font, this reports nothing when getBitmap cannot resolve the name. Callers
    // apply only a non-null result.
    CBitmap* bitmap(const char* name) const
    {
        const std::string* text = value(name);
        return text ? description.getBitmap(text->c_str()) : nullptr;
    }

    CFontRef font(const char* name) const
    {
        const std::string* text = value(name);
        if (!text)
            return nullptr;
        if (CFontRef found = description.getFont(text->c_str()))
            return found;
        description.reportProblem("unknown font \"" + *text + "\"");
        return nullptr;
    }

    // Precondition: the attribute must exist, because its text is dereferenced. Every caller uses
    // this only after value(name) or a typed reader has found that text.
    void invalid(const char* name) const
    {
        description.reportProblem(std::string("attribute \"") + name + "\" has an unusable value \"" +
                                  *attributes.getAttributeValue(name) + "\"");
    }

    // Both references are reachable from outside the class; applyControl uses read.description to
    // look up tags and listeners.
    const UIAttributes& attributes;
    const UIDescription& description;
};

// Starts from the view's current rectangle, so giving only one of origin or size keeps the other.
// Example: a view at (10,20) of 50x30 with only size "80,40" becomes 80x40 at (10,20).
void applyView(CView* view, const AttributeReader& read)
{
    CRect rect = view->getViewSize();
    CPoint origin = rect.getTopLeft();
    CPoint size = rect.getSize();
    read.point("origin", origin);
    read.point("size", size);
    view->setViewSize(CRect(origin, size), false);

    // The same flag is reused for each attribute, and each setter runs only when its own read
    // succeeded.
    bool flag = false;
    if (read.boolean("transparent", flag))
        view->setTransparency(flag);
    if (read.boolean("mouse-enabled", flag))
        view->setMouseEnabled(flag);
    if (CBitmap* bitmap = read.bitmap("bitmap"))
        view->setBackground(bitmap);
    if (CBitmap* bitmap = read.bitmap("disabled-bitmap"))
        view->setDisabledBackground(bitmap);
}

// Only a background colour applies to containers; an unknown colour name leaves the current one.
void applyContainer(CViewContainer* container, const AttributeReader& read)
{
    CColor color;
    if (read.color("background-color", color))
        container->setBackgroundColor(color);
}

void applyControl(CControl* control, const AttributeReader& read)
{
    // The tag name is resolved through the description, and -1 means the name is unknown: that
    // case is reported and neither listener nor tag is set. A control bound here with a tag is
    // what VST3Editor::verifyView later links to a parameter.
    if (const std::string* tagName = read.value("control-tag"))
    {
        const int32_t tag = read.description.getTagForName(tagName->c_str());
        if (tag == -1)
        {
            read.description.reportProblem("unknown control-tag \"" + *tagName + "\"");
        }
        else
        {
            control->setListener(read.description.getControlListener(tagName->c_str()));
            control->setTag(tag);
        }
    }
    // Each limit is applied on its own, in the order min, max, default, wheel increment. The
    // values are narrowed to float, and no ordering between min and max is checked here.
    double number = 0;
    if (read.number("min-value", number))
        control->setMin(static_cast<float>(number));
    if (read.number("max-value", number))
        control->setMax(static_cast<float>(number));
    if (read.number("default-value", number))
        control->setDefaultValue(static_cast<float>(number));
    if (read.number("wheel-inc-value", number))
        control->setWheelInc(static_cast<float>(number));
}

void applyParamDisplay(CParamDisplay* display, const AttributeReader& read)
{
    if (CFontRef font = read.font("font"))
        display->setFont(font);
    CColor color;
    if (read.color("font-color", color))
        display->setFontColor(color);
    if (read.color("back-color", color))
        display->setBackColor(color);
    if (read.color("frame-color", color))
        display->setFrameColor(color);
    if (read.color("shadow-color", color))
        display->setShadowColor(color);
    double number = 0;
    if (read.number("frame-width", number))
        display->setFrameWidth(number);
    if (read.number("round-rect-radius", number))
        display->setRoundRectRadius(number);
    // Clamped before the narrowing cast so that out-of-range numbers cannot wrap. For example, 300
    // becomes 16, -2 becomes 0, and 2.7 is truncated to 2.
    if (read.number("value-precision", number))
        display->setPrecision(static_cast<uint8_t>(std::clamp(number, 0.0, 16.0)));
    if (const std::string* align = read.value("text-alignment"))
    {
        // Only the exact lowercase words match. Any other text is reported and the alignment is
        // left unchanged.
        if (*align == "left")
            display->setHoriAlign(kLeftText);
        else if (*align == "center")
            display->setHoriAlign(kCenterText);
        else if (*align == "right")
            display->setHoriAlign(kRightText);
        else
            read.invalid("text-alignment");
    }

    // Each entry pairs a boolean attribute with the style bit it sets or clears.
    static const std::pair<const char*, int32_t> kStyleFlags[] = {
        {"style-3D-in", k3DIn},           {"style-3D-out", k3DOut},
        {"style-no-frame", kNoFrame},     {"style-no-text", kNoTextStyle},
        {"style-no-draw", kNoDrawStyle},  {"style-shadow-text", kShadowText},
        {"style-round-rect", kRoundRectStyle},
    };
    // Starting from the current style keeps the bits of flags that are not mentioned. Example:
    // with style 0, "style-no-frame" true and "style-3D-in" false, only kNoFrame ends up set.
    int32_t style = display->getStyle();
    for (const auto& [name, bit] : kStyleFlags)
    {
        bool flag = false;
        if (read.boolean(name, flag))
            style = flag ? (style | bit) : (style & ~bit);
    }
    display->setStyle(style);
}

void applyAnimKnob(CAnimKnob* knob, const AttributeReader& read)
{
    double number = 0;
    // The image height is always set, falling back to the knob's whole height when the attribute
    // is missing or unusable.
    knob->setHeightOfOneImage(read.number("height-of-one-image", number) ? number : knob->getHeight());
    // The cast truncates toward zero, so 31.9 gives 31 sub-pixmaps.
    if (read.number("sub-pixmaps", number))
        knob->setNumSubPixmaps(static_cast<int32_t>(number));
    // Angles are written in degrees.
    if (read.number("angle-start", number))
        knob->setStartAngle(static_cast<float>(number / 180.0 * M_PI));
    // An angle-range of 270 becomes 270 / 180 * π ≈ 4.712 radians.
    if (read.number("angle-range", number))
        knob->setRangeAngle(static_cast<float>(number / 180.0 * M_PI));
    if (read.number("zoom-factor", number))
        knob->setZoomFactor(static_cast<float>(number));
    bool flag = false;
    if (read.boolean("inverse-bitmap", flag))
        knob->setInverseBitmap(flag);
}

void applyKickButton(CKickButton* button, const AttributeReader& read)
{
    double number = 0;
    // As with the knob, the image height falls back to the button's own height.
    button->setHeightOfOneImage(read.number("height-of-one-image", number) ? number : button->getHeight());
    CPoint offset;
    if (read.point("background-offset", offset))
        button->setBackgroundOffset(offset);
}

void applyVuMeter(CVuMeter* meter, const AttributeReader& read)
{
    if (CBitmap* bitmap = read.bitmap("off-bitmap"))
        meter->setOffBitmap(bitmap);
    double number = 0;
    if (read.number("num-led", number))
        meter->setNbLed(static_cast<int32_t>(number));
    if (read.number("decrease-step-value", number))
        meter->setDecreaseStepValue(static_cast<float>(number));
    if (const std::string* orientation = read.value("orientation"))
    {
        // Each orientation clears the other orientation's bit and sets its own, keeping all
        // remaining style bits.
        if (*orientation == "horizontal")
            meter->setStyle((meter->getStyle() & ~kVertical) | kHorizontal);
        else if (*orientation == "vertical")
            meter->setStyle((meter->getStyle() & ~kHorizontal) | kVertical);
        else
            read.invalid("orientation");
    }
}

using Creator = std::function<CView*()>;

// The table is a function-local static, built on the first call. Keys are exact, case-sensitive
// class names. Each entry makes a view with an empty rectangle, and controls get no listener and
// tag -1, so size, listener and tag come only from applyAttributeValues.
const std::map<std::string, Creator>& creators()
{
    static const std::map<std::string, Creator> table = {
        {"CView", [] { return new CView(CRect()); }},
        {"CViewContainer", [] { return new CViewContainer(CRect()); }},
        {"CParamDisplay", [] { return new CParamDisplay(CRect()); }},
        {"CTextLabel", [] { return new CTextLabel(CRect()); }},
        {"CTextEdit", [] { return new CTextEdit(CRect(), nullptr, -1); }},
        {"CAnimKnob", [] { return new CAnimKnob(CRect(), nullptr, -1, nullptr); }},
        {"COnOffButton", [] { return new COnOffButton(CRect()); }},
        {"COptionMenu", [] { return new COptionMenu(); }},
        {"CKickButton", [] { return new CKickButton(CRect(), nullptr, -1, nullptr); }},
        {"CXYPad", [] { return new CXYPad(); }},
        {"CVuMeter", [] { return new CVuMeter(CRect(), nullptr, nullptr, 100); }},
    };
    return table;
}
} // namespace

// An unregistered class name gives null without any report to the description.
CView* UIViewFactory::createView(const std::string& className, const UIAttributes& attributes,
                                 const UIDescription& description)
{
    auto found = creators().find(className);
    if (found == creators().end())
        return nullptr;
    CView* view = found->second();
    applyAttributeValues(view, attributes, description);
    return view;
}

// Every cast that succeeds runs its step, so a view receives the steps of all the classes it
// derives from, in this order; a later step can overwrite what an earlier one set.
void UIViewFactory::applyAttributeValues(CView* view, const UIAttributes& attributes,
                                         const UIDescription& description)
{
    const AttributeReader read(attributes, description);
    applyView(view, read);
    if (auto* container = dynamic_cast<CViewContainer*>(view))
        applyContainer(container, read);
    if (auto* control = dynamic_cast<CControl*>(view))
        applyControl(control, read);
    if (auto* display = dynamic_cast<CParamDisplay*>(view))
        applyParamDisplay(display, read);
    if (auto* label = dynamic_cast<CTextLabel*>(view))
    {
        // The title is read directly rather than through the reader, so an empty title is applied
        // and clears the text, while other attributes treat empty as absent.
        if (const std::string* title = attributes.getAttributeValue("title"))
            label->setText(*title);
    }
    if (auto* knob = dynamic_cast<CAnimKnob*>(view))
        applyAnimKnob(knob, read);
    if (auto* button = dynamic_cast<CKickButton*>(view))
        applyKickButton(button, read);
    if (auto* meter = dynamic_cast<CVuMeter*>(view))
        applyVuMeter(meter, read);
}

} // namespace VSTGUI
