// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/customviewfactory.h"

#include "editor/ckickbuttonxt.h"
#include "editor/cpadcontrollerxt.h"
#include "editor/ctexteditxt.h"
#include "editor/ctextlabelxt.h"
#include "editor/cvumeterxt.h"
#include "editor/cxypadxt.h"
#include "editor/guiviewmessage.h"
#include "editor/viewattributetext.h"
#include "framework/plugin.h"
#include "gui/cbitmap.h"
#include "gui/iuidescription.h"
#include "gui/vst3editor.h"

#include <cstdlib>
#include <initializer_list>

namespace Steinberg::Vst::Duzi2ZAZ3
{

using namespace VSTGUI;

namespace
{

// Meters follow the editor's timer: one ballistics step per tick.
constexpr float kMeterUpdatesPerSecond = 20.0f;
// These fixed parameter ids are the two axes the "VectorJoystick" sub-controller binds to in
// createSubController.
constexpr ParamID kJoystickXParam = 32773;
constexpr ParamID kJoystickYParam = 32774;

// This is true only if every listed attribute is present, whatever its value; an empty list gives
// true.
bool hasAll(const UIAttributes& attributes, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (!attributes.hasAttribute(name))
            return false;
    return true;
}

// A missing attribute reads as an empty string, so the parsers below get "" rather than a null
// pointer.
std::string valueOf(const UIAttributes& attributes, const char* name)
{
    const std::string* value = attributes.getAttributeValue(name);
    return value ? *value : std::string();
}

// The second point is the size, not the far corner: an origin of "10, 20" and a size of "100, 50"
// give the rectangle from (10, 20) to (110, 70).
CRect viewRect(const UIAttributes& attributes)
{
    const AttributePair origin = parseAttributePair(valueOf(attributes, "origin"));
    const AttributePair size = parseAttributePair(valueOf(attributes, "size"));
    return CRect(CPoint(origin.x, origin.y), CPoint(size.x, size.y));
}

// A new bitmap from the resource the attribute names; the caller owns the
// returned reference.
CBitmap* newBitmap(const std::string& name)
{
    // Only the base name comes from the description; ".png" is always appended, so "knob" loads
    // "knob.png".
    return new CBitmap((name + ".png").c_str());
}

// Hands a view a bitmap it remembers for itself.
void release(CBitmap* bitmap)
{
    // This runs after the view's constructor has taken its own reference, and it drops the
    // factory's reference. A null bitmap is allowed because units views may have none.
    if (bitmap)
        bitmap->forget();
}

CColor lookUpColor(const IUIDescription* description, const UIAttributes& attributes,
                   const char* name)
{
    // The colour defaults to opaque white when the attribute is absent.
    CColor color(255, 255, 255, 255);
    if (const std::string* value = attributes.getAttributeValue(name))
        description->getColor(value->c_str(), color);
    return color;
}

int32_t withStyleBit(int32_t style, int32_t bit, const std::string& flag)
{
    // Only the exact text "true" sets the bit; "false", "TRUE" or a missing attribute clears it.
    return flag == "true" ? (style | bit) : (style & ~bit);
}

} // namespace

CustomViewFactory::CustomViewFactory(CPlugIn* effect, EditController* controller,
                                     GuiViewMessage& message)
    : effect(effect), controller(controller), message(message)
{
}

CView* CustomViewFactory::createCustomView(UTF8StringPtr viewName, const UIAttributes& attributes,
                                           const IUIDescription* description)
{
    // Without an effect, a name or a description, no view is built and the element falls back to
    // its own class.
    if (effect == nullptr || viewName == nullptr || description == nullptr)
        return nullptr;
    const std::string name(viewName);
    // All four kick-button names share one builder, which picks the kick mode from the exact name.
    if (name == "VoskKickButton" || name == "VoskKickButtonDU" || name == "VoskKickButtonU" ||
        name == "VoskKickButtonD")
        return createKickButton(name, attributes, description);
    if (name == "TrackPad" || name == "Joystick")
        return createPad(name, attributes, description);
    if (name == "UnitsEdit")
        return createUnitsView(true, attributes, description);
    if (name == "UnitsLabel")
        return createUnitsView(false, attributes, description);

    // Meters whose attributes are incomplete are left to the effect.
    const bool meterAttributes =
        hasAll(attributes, {"size", "origin", "bitmap", "off-bitmap", "num-led"});
    // The check is for a substring, so any name containing "AnalogMeterView" is analog. It runs
    // before the exact LED-meter names, and the frame layout is later read from the same name.
    if (meterAttributes && name.find("AnalogMeterView") != std::string::npos)
        return createMeter(name, true, attributes);
    if (meterAttributes && (name == "InvertedMeterView" || name == "MeterView"))
        return createMeter(name, false, attributes);

    // An empty name reaches neither the built-in views nor the effect.
    if (name.empty())
        return nullptr;
    return requestFromEffect(name, attributes, description);
}

CView* CustomViewFactory::createKickButton(const std::string& name, const UIAttributes& attributes,
                                           const IUIDescription* description)
{
    // If an attribute is missing, null is returned and the stock class builds the element instead.
    if (!hasAll(attributes, {"size", "origin", "bitmap", "control-tag", "background-offset"}))
        return nullptr;
    const std::string tagName = valueOf(attributes, "control-tag");
    const AttributePair offset = parseAttributePair(valueOf(attributes, "background-offset"));
    CBitmap* bitmap = newBitmap(valueOf(attributes, "bitmap"));
    auto* button = new CKickButtonXT(
        viewRect(attributes), description->getControlListener(tagName.c_str()),
        description->getTagForName(tagName.c_str()), bitmap, CPoint(offset.x, offset.y));
    // The button now owns its own reference to the bitmap, so the factory drops the one newBitmap
    // gave it.
    release(bitmap);
    // "DU" kicks on press and on release, "D" only on press. "U" and the plain name both kick on
    // release.
    if (name == "VoskKickButtonDU")
        button->setKickMode(CKickButtonXT::kPressAndRelease);
    else if (name == "VoskKickButtonD")
        button->setKickMode(CKickButtonXT::kPress);
    else
        button->setKickMode(CKickButtonXT::kRelease);
    return button;
}

CView* CustomViewFactory::createPad(const std::string& name, const UIAttributes& attributes,
                                    const IUIDescription* description)
{
    if (!hasAll(attributes,
                {"size", "origin", "back-color", "frame-color", "font-color", "frame-width",
                 "round-rect-radius", "style-round-rect", "style-no-frame"}))
        return nullptr;
    auto* pad = new CXYPadXT(viewRect(attributes));
    pad->setJoystick(name == "Joystick");
    pad->setBackColor(lookUpColor(description, attributes, "back-color"));
    pad->setFrameColor(lookUpColor(description, attributes, "frame-color"));
    pad->setFontColor(lookUpColor(description, attributes, "font-color"));
    pad->setFrameWidth(parseAttributeInt(valueOf(attributes, "frame-width")));
    pad->setRoundRectRadius(parseAttributeInt(valueOf(attributes, "round-rect-radius")));
    // Starting from the pad's current style keeps every bit other than the two that are toggled
    // here.
    int32_t style = pad->getStyle();
    style = withStyleBit(style, kRoundRectStyle, valueOf(attributes, "style-round-rect"));
    style = withStyleBit(style, kNoFrame, valueOf(attributes, "style-no-frame"));
    pad->setStyle(style);
    return pad;
}

CView* CustomViewFactory::createUnitsView(bool editable, const UIAttributes& attributes,
                                          const IUIDescription* description)
{
    if (!hasAll(attributes, {"origin", "size", "title", "control-tag"}))
        return nullptr;
    const std::string tagName = valueOf(attributes, "control-tag");
    const int32_t tag = description->getTagForName(tagName.c_str());
    // Without a control of its own the element stays a stock view.
    const ControlDescriptor* control = effect->getControlList().at(tag);
    if (control == nullptr)
        return nullptr;
    const std::string bitmapName = valueOf(attributes, "bitmap");
    // The bitmap is optional for units views: an empty name passes a null background.
    CBitmap* bitmap = bitmapName.empty() ? nullptr : newBitmap(bitmapName);
    const std::string title = valueOf(attributes, "title");
    CView* view = nullptr;
    if (editable)
    {
        auto* edit =
            new CTextEditXT(viewRect(attributes), description->getControlListener(tagName.c_str()),
                            tag, title.c_str(), bitmap, 0);
        // The units come from the effect's control descriptor, not from the UI description.
        edit->setUnits(control->units);
        view = edit;
    }
    else
    {
        auto* label = new CTextLabelXT(viewRect(attributes), title.c_str(), bitmap, 0);
        label->setUnits(control->units);
        view = label;
    }
    release(bitmap);
    return view;
}

CView* CustomViewFactory::createMeter(const std::string& name, bool analog,
                                      const UIAttributes& attributes)
{
    // The text is used twice: as an integer LED count for the base meter and, for analog meters,
    // as the frame count through strtod. So "80" gives 80 LEDs and 80.0 frames.
    const std::string ledText = valueOf(attributes, "num-led");
    CBitmap* onBitmap = newBitmap(valueOf(attributes, "bitmap"));
    CBitmap* offBitmap = newBitmap(valueOf(attributes, "off-bitmap"));
    // Analog meters are inverted if the name contains "InvertedAnalogMeterView"; LED meters only
    // if the name is exactly "InvertedMeterView".
    const bool inverted = analog ? name.find("InvertedAnalogMeterView") != std::string::npos
                                 : name == "InvertedMeterView";
    auto* meter = new CVuMeterXT(viewRect(attributes), onBitmap, offBitmap,
                                 parseAttributeInt(ledText), inverted, analog, kVertical);
    release(onBitmap);
    release(offBitmap);
    if (analog)
    {
        const AnalogMeterFrames frames = parseAnalogMeterFrames(name);
        meter->setFrameHeight(frames.frameHeight);
        meter->setRestFrame(frames.restFrame);
        meter->setFrameCount(std::strtod(ledText.c_str(), nullptr));
    }
    // Analog meters bind only to controls that have a meter source, while LED meters take any
    // control with a matching name.
    bindBallistics(meter, valueOf(attributes, "control-tag"), analog);
    return meter;
}

void CustomViewFactory::bindBallistics(CVuMeterXT* meter, const std::string& controlName,
                                       bool needsSource)
{
    // Every match is applied, so the last control of that name wins.
    const ControlList& controls = effect->getControlList();
    // The walk ends at the first position for which at gives null, so the descriptors are visited
    // in list order.
    for (int position = 0; const ControlDescriptor* control = controls.at(position); ++position)
    {
        if (controlName != control->name || (needsSource && control->meterSource == nullptr))
            continue;
        // The meter is stepped once per editor tick, so the update rate is that tick rate, which
        // keeps the attack and release times in milliseconds.
        meter->setupBallistics(kMeterUpdatesPerSecond, control->meterAttackMs,
                               control->meterReleaseMs, true, control->meterDetectMode,
                               control->meterDbScale);
    }
}

CView* CustomViewFactory::requestFromEffect(const std::string& name, const UIAttributes& attributes,
                                            const IUIDescription* description)
{
    // An empty attribute stays empty rather than becoming ".png", so the effect can tell that no
    // file was named.
    auto suffixed = [&](const char* attribute)
    {
        const std::string value = valueOf(attributes, attribute);
        return value.empty() ? value : value + ".png";
    };
    const std::string tagName = valueOf(attributes, "control-tag");
    const std::string handleBitmap = suffixed("handle-bitmap");
    const std::string bitmap = suffixed("bitmap");
    // If a handle bitmap is given, the off bitmap is never passed, even when the attribute is
    // present.
    const std::string offBitmap = handleBitmap.empty() ? suffixed("off-bitmap") : std::string();
    const std::string orientation = valueOf(attributes, "orientation");
    // The colours live on this stack frame, and the message points at them only when the attribute
    // exists; null tells the effect to use its own colour.
    const CColor backColor = lookUpColor(description, attributes, "back-color");
    const CColor frameColor = lookUpColor(description, attributes, "frame-color");
    const CColor fontColor = lookUpColor(description, attributes, "font-color");
    const CRect rect = viewRect(attributes);
    const AttributePair offset = parseAttributePair(valueOf(attributes, "background-offset"));

    // Every field is written on each call because the record is shared between requests, and a
    // field left alone would carry the previous element's value.
    message.code = kGuiCreateCustomView;
    message.customViewName = name.c_str();
    // -1, as for an unknown name, rather than the tag of an earlier element.
    message.controlTag = tagName.empty() ? -1 : description->getTagForName(tagName.c_str());
    message.controlListener =
        tagName.empty() ? nullptr : description->getControlListener(tagName.c_str());
    message.left = static_cast<int32_t>(rect.left);
    message.top = static_cast<int32_t>(rect.top);
    message.bottom = static_cast<int32_t>(rect.bottom);
    message.right = static_cast<int32_t>(rect.right);
    message.backgroundOffsetX = offset.x;
    message.backgroundOffsetY = offset.y;
    message.bitmapFile = bitmap.c_str();
    message.handleBitmapFile = handleBitmap.c_str();
    message.offBitmapFile = offBitmap.c_str();
    message.orientation = orientation.c_str();
    message.backColor = attributes.hasAttribute("back-color") ? &backColor : nullptr;
    message.frameColor = attributes.hasAttribute("frame-color") ? &frameColor : nullptr;
    message.fontColor = attributes.hasAttribute("font-color") ? &fontColor : nullptr;
    message.frameWidth = parseAttributeInt(valueOf(attributes, "frame-width"));
    message.roundRectRadius = parseAttributeInt(valueOf(attributes, "round-rect-radius"));
    message.styleNoFrame = valueOf(attributes, "style-no-frame") == "true";
    message.styleRoundRect = valueOf(attributes, "style-round-rect") == "true";
    message.heightOfOneImage = parseAttributeInt(valueOf(attributes, "height-of-one-image"));
    message.subPixmaps = parseAttributeInt(valueOf(attributes, "sub-pixmaps"));
    message.subControllerName = "";
    message.editor = nullptr;
    message.window = nullptr;
    message.reserved = 0;
    message.moduleHandle = nullptr;
    message.result = false;
    // Width and height are passed alongside the edges, both truncated from the same rectangle.
    message.width = static_cast<int32_t>(rect.getWidth());
    message.height = static_cast<int32_t>(rect.getHeight());
    // Every text and colour pointer in the message refers to locals of this function, so they are
    // valid only during this call.
    CView* view = static_cast<CView*>(effect->handleEditorRequest(&message));
    // The record outlives the texts and colours it pointed to: later readers
    // find empty texts instead.
    message.customViewName = message.bitmapFile = message.handleBitmapFile = "";
    message.offBitmapFile = message.orientation = "";
    message.backColor = message.frameColor = message.fontColor = nullptr;
    return view;
}

IController* CustomViewFactory::createSubController(UTF8StringPtr controllerName,
                                                    const IUIDescription*, VST3Editor* editor)
{
    if (effect == nullptr || controllerName == nullptr)
        return nullptr;
    const std::string name(controllerName);
    // "VectorJoystick" ignores the name parsing below and always uses the two fixed joystick ids.
    if (name == "VectorJoystick")
        return new PadController(editor, controller,
                                 controller->getParameterObject(kJoystickXParam),
                                 controller->getParameterObject(kJoystickYParam));
    // Only names containing "Joystick_" or "TrackPad_" are parsed; all others get no
    // sub-controller.
    if (name.find("Joystick_") == std::string::npos && name.find("TrackPad_") == std::string::npos)
        return nullptr;
    const auto ids = parsePadParameterIds(name);
    // If the ids cannot be parsed from the name, no controller is made, so the element keeps its
    // default.
    if (!ids)
        return nullptr;
    return new CPadControllerXT(editor, controller, controller->getParameterObject(ids->x),
                                controller->getParameterObject(ids->y));
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
