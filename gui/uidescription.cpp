// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/uidescription.h"

#include "gui/cbitmap.h"
#include "gui/cgradient.h"
#include "gui/cviewcontainer.h"
#include "gui/icontroller.h"
#include "gui/resourcepath.h"
#include "gui/uiviewfactory.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <tuple>

namespace VSTGUI
{
namespace
{
using tinyxml2::XMLElement;

struct BuiltInColor
{
    const char* name;
    CColor color;
};
// Names with the "~ " prefix stand for the toolkit's predefined colours. getColor looks at them
// only after the file's own colours, so a file colour with the same name wins.
constexpr BuiltInColor kBuiltInColors[] = {
    {"~ BlackCColor", kBlackCColor},   {"~ WhiteCColor", kWhiteCColor},
    {"~ GreyCColor", kGreyCColor},     {"~ RedCColor", kRedCColor},
    {"~ GreenCColor", kGreenCColor},   {"~ BlueCColor", kBlueCColor},
    {"~ YellowCColor", kYellowCColor}, {"~ CyanCColor", kCyanCColor},
    {"~ MagentaCColor", kMagentaCColor}, {"~ TransparentCColor", kTransparentCColor},
};

// The same kind of table for the predefined fonts, by "~ " name; null for any other name.
CFontRef builtInFont(const std::string& name)
{
    if (name == "~ SystemFont")
        return kSystemFont;
    if (name == "~ NormalFontVeryBig")
        return kNormalFontVeryBig;
    if (name == "~ NormalFontBig")
        return kNormalFontBig;
    if (name == "~ NormalFont")
        return kNormalFont;
    if (name == "~ NormalFontSmall")
        return kNormalFontSmall;
    if (name == "~ NormalFontSmaller")
        return kNormalFontSmaller;
    if (name == "~ NormalFontVerySmall")
        return kNormalFontVerySmall;
    if (name == "~ SymbolFont")
        return kSymbolFont;
    return nullptr;
}

UIAttributes attributesOf(const XMLElement* element)
{
    UIAttributes attributes;
    for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next())
        attributes.setAttribute(a->Name(), a->Value());
    return attributes;
}

// A missing attribute reads as "", so callers treat absent and empty alike.
std::string text(const XMLElement* element, const char* attribute)
{
    const char* value = element->Attribute(attribute);
    return value ? value : "";
}
} // namespace

bool parseColorText(const std::string& text, CColor& color)
{
    // Only "#rrggbb" (7 characters) or "#rrggbbaa" (9) is accepted. "#ff000080" gives red 255,
    // green 0, blue 0, alpha 128; without an alpha pair, alpha is 255.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    // Every character after '#' is checked to be a hex digit first, so strtoul always reads whole
    // pairs.
    if (!std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
        return false;
    auto channel = [&text](size_t at) {
        return static_cast<uint8_t>(std::strtoul(text.substr(at, 2).c_str(), nullptr, 16));
    };
    color = CColor(channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 255);
    return true;
}

// A null name counts as empty. The path is resolved here, so the resource folder must already be
// set when the description is constructed.
UIDescription::UIDescription(UTF8StringPtr xmlFile) : path(resourceFilePath(xmlFile ? xmlFile : ""))
{
}

UIDescription::~UIDescription()
{
    // Releases the one reference the description holds to each object. Only bitmaps that actually
    // loaded have one.
    for (auto& [name, entry] : bitmaps)
        if (entry.bitmap)
            entry.bitmap->forget();
    for (auto& [name, font] : fonts)
        font->forget();
    for (auto& [name, gradient] : gradients)
        gradient->forget();
}

void UIDescription::reportProblem(const std::string& message) const
{
    // The line number is prefixed only when currentLine is set; 0 means no element is at hand.
    if (currentLine > 0)
        problems.push_back("line " + std::to_string(currentLine) + ": " + message);
    else
        problems.push_back(message);
}

void UIDescription::reportAt(const XMLElement* element, const std::string& message) const
{
    // currentLine stays set after the report, so later reports made without an element carry this
    // line until it is reset.
    currentLine = element->GetLineNum();
    reportProblem(message);
}

bool UIDescription::parse()
{
    // A second call does nothing and answers true. A failed parse leaves parsed false, so it can
    // be tried again.
    if (parsed)
        return true;
    // The document is kept in a member because templates store element pointers into it, and views
    // are built from those pointers later.
    document = std::make_unique<tinyxml2::XMLDocument>();
    const tinyxml2::XMLError status = document->LoadFile(path.c_str());
    // A file that cannot be read is told apart from one that is read but is malformed XML.
    if (status == tinyxml2::XML_ERROR_FILE_NOT_FOUND ||
        status == tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED ||
        status == tinyxml2::XML_ERROR_FILE_READ_ERROR)
    {
        parseError = path + ": cannot be read";
        return false;
    }
    if (status != tinyxml2::XML_SUCCESS)
    {
        parseError = path + ": malformed XML at line " + std::to_string(document->ErrorLineNum()) +
                     ": " + document->ErrorStr();
        return false;
    }
    const XMLElement* root = document->RootElement();
    if (!root || std::string(root->Name()) != "vstgui-ui-description")
    {
        parseError = path + ": not a UI description (the root element must be "
                            "<vstgui-ui-description>)";
        return false;
    }
    // The version must be exactly "1"; a missing version reads as "" and is rejected.
    if (text(root, "version") != "1")
    {
        parseError = path + ": unsupported UI description version \"" + text(root, "version") +
                     "\" (expected \"1\")";
        return false;
    }

    // Sections are read in document order and unknown sections are ignored. A template or gradient
    // can only use colours from colour sections that come before it.
    for (const XMLElement* section = root->FirstChildElement(); section;
         section = section->NextSiblingElement())
    {
        const std::string name = section->Name();
        if (name == "bitmaps")
            readBitmaps(section);
        else if (name == "fonts")
            readFonts(section);
        else if (name == "colors")
            readColors(section);
        else if (name == "gradients")
            readGradients(section);
        else if (name == "control-tags")
            readControlTags(section);
        else if (name == "custom")
            readCustom(section);
        else if (name == "template")
            readTemplate(section);
    }
    // Resets the line, so problems reported after parsing are not tagged with the last element
    // read.
    currentLine = 0;
    parsed = true;
    return true;
}

namespace
{
// Splits "knob#2x" into "knob" and 2; false for any other name.
bool splitScaledName(const std::string& name, std::string& baseName, double& scaleFactor)
{
    // There must be a '#' that is not the first character, at least one character between it and a
    // trailing 'x'. For "knob#2x", mark is 4, the size is 7 and the number part is "2".
    const size_t mark = name.rfind('#');
    if (mark == std::string::npos || mark == 0 || name.size() < mark + 3 || name.back() != 'x')
        return false;
    const std::string number = name.substr(mark + 1, name.size() - mark - 2);
    char* end = nullptr;
    scaleFactor = std::strtod(number.c_str(), &end);
    // The whole number must be consumed and the factor must be finite and greater than 1.
    // "knob#1x" and "knob#0.5x" fail here and are then read as ordinary bitmaps under those full
    // names.
    if (end != number.c_str() + number.size() || !(scaleFactor > 1.0) ||
        !std::isfinite(scaleFactor))
        return false;
    baseName = name.substr(0, mark);
    return true;
}
} // namespace

void UIDescription::readBitmaps(const XMLElement* section)
{
    // Scaled copies are collected here and attached only after every base bitmap in this section
    // is known.
    std::vector<std::tuple<const XMLElement*, std::string, double, std::string>> scaled;
    for (const XMLElement* e = section->FirstChildElement("bitmap"); e;
         e = e->NextSiblingElement("bitmap"))
    {
        const std::string name = text(e, "name");
        BitmapEntry entry;
        entry.path = text(e, "path");
        if (name.empty() || entry.path.empty())
        {
            reportAt(e, "bitmap without a name or path is skipped");
            continue;
        }
        std::string baseName;
        double scaleFactor = 1;
        if (splitScaledName(name, baseName, scaleFactor))
        {
            // A scaled copy skips the nine-part handling below, so offsets given on it are
            // ignored.
            scaled.emplace_back(e, baseName, scaleFactor, entry.path);
            continue;
        }
        if (const char* offsets = e->Attribute("nineparttiled-offsets"))
        {
            // Each space in the format matches any run of whitespace, including none, so "1,2,3,4"
            // and "1 , 2 , 3 , 4" both give four numbers.
            const int count = std::sscanf(offsets, "%lf ,%lf ,%lf ,%lf", &entry.partOffsets[0],
                                          &entry.partOffsets[1], &entry.partOffsets[2],
                                          &entry.partOffsets[3]);
            // With fewer than four numbers the entry is still kept, only without tiling.
            if (count == 4)
                entry.ninePart = true;
            else
                reportAt(e, "bitmap \"" + name + "\": nine-part offsets \"" + offsets +
                                "\" are not four numbers; drawn untiled");
        }
        // A name listed twice keeps its first entry.
        bitmaps.emplace(name, entry);
    }
    // Copies may come before or after the bitmap they belong to.
    for (const auto& [element, baseName, scaleFactor, scaledPath] : scaled)
    {
        // Only bitmaps from this same section are searched, so a copy whose base bitmap is in
        // another bitmaps section is reported as unknown.
        auto found = bitmaps.find(baseName);
        if (found == bitmaps.end())
            reportAt(element, "scaled copy of the unknown bitmap \"" + baseName + "\" is skipped");
        else
            found->second.scaledPaths.emplace_back(scaleFactor, scaledPath);
    }
}

void UIDescription::readFonts(const XMLElement* section)
{
    for (const XMLElement* e = section->FirstChildElement("font"); e;
         e = e->NextSiblingElement("font"))
    {
        const std::string name = text(e, "name");
        // Unnamed fonts and repeated names are skipped without a report, unlike colours and tags.
        if (name.empty() || fonts.count(name))
            continue;
        int32_t style = CFontDesc::kNormalFace;
        if (e->BoolAttribute("bold"))
            style |= CFontDesc::kBoldFace;
        if (e->BoolAttribute("italic"))
            style |= CFontDesc::kItalicFace;
        // The size defaults to 12 when it is missing. The description owns this reference and
        // releases it in the destructor.
        fonts.emplace(name, new CFontDesc(text(e, "font-name"), e->DoubleAttribute("size", 12), style));
    }
}

void UIDescription::readColors(const XMLElement* section)
{
    for (const XMLElement* e = section->FirstChildElement("color"); e;
         e = e->NextSiblingElement("color"))
    {
        const std::string name = text(e, "name");
        CColor color;
        // Only "#..." text is accepted here; predefined names and other colour names are not.
        // "#ff0000" passes even though the message asks for the longer form.
        if (name.empty() || !parseColorText(text(e, "rgba"), color))
        {
            reportAt(e, "colour \"" + name + "\" has no \"#rrggbbaa\" value and is skipped");
            continue;
        }
        // When a name repeats, emplace keeps the first colour.
        colors.emplace(name, color);
    }
}

void UIDescription::readGradients(const XMLElement* section)
{
    for (const XMLElement* e = section->FirstChildElement("gradient"); e;
         e = e->NextSiblingElement("gradient"))
    {
        const std::string name = text(e, "name");
        if (name.empty() || gradients.count(name))
            continue;
        auto* gradient = new CGradient;
        for (const XMLElement* stop = e->FirstChildElement("color-stop"); stop;
             stop = stop->NextSiblingElement("color-stop"))
        {
            CColor color;
            // Stops go through getColor, so a stop may use a file colour read earlier, a
            // predefined name or literal "#..." text.
            if (!getColor(text(stop, "rgba").c_str(), color))
                reportAt(stop, "gradient \"" + name + "\": unknown colour \"" + text(stop, "rgba") + "\"");
            else
                gradient->addColorStop(stop->DoubleAttribute("start"), color);
        }
        gradients.emplace(name, gradient);
    }
}

void UIDescription::readControlTags(const XMLElement* section)
{
    for (const XMLElement* e = section->FirstChildElement("control-tag"); e;
         e = e->NextSiblingElement("control-tag"))
    {
        const std::string name = text(e, "name");
        int tag = 0;
        // The tag must read as an integer; a value such as "abc" skips the entry.
        if (name.empty() || e->QueryIntAttribute("tag", &tag) != tinyxml2::XML_SUCCESS)
        {
            reportAt(e, "control tag \"" + name + "\" has no integer tag and is skipped");
            continue;
        }
        // When a name repeats, the first tag is kept.
        tags.emplace(name, tag);
    }
}

void UIDescription::readCustom(const XMLElement* section)
{
    for (const XMLElement* e = section->FirstChildElement("attributes"); e;
         e = e->NextSiblingElement("attributes"))
        customAttributes.emplace(text(e, "id"), attributesOf(e));
}

void UIDescription::readTemplate(const XMLElement* element)
{
    const std::string name = text(element, "name");
    if (name.empty() || templates.count(name))
    {
        reportAt(element, "template \"" + name + "\" is unnamed or named twice; skipped");
        return;
    }
    // Only the element and its root attributes are stored; the views are built from the document
    // each time the template is instantiated.
    templates.emplace(name, Template{element, attributesOf(element)});
}

bool UIDescription::hasTemplate(UTF8StringPtr templateName) const
{
    return templateName && templates.count(templateName) != 0;
}

const UIAttributes* UIDescription::getViewAttributes(UTF8StringPtr templateName) const
{
    if (!templateName)
        return nullptr;
    auto found = templates.find(templateName);
    return found == templates.end() ? nullptr : &found->second.attributes;
}

const UIAttributes* UIDescription::getCustomAttributes(UTF8StringPtr name) const
{
    if (!name)
        return nullptr;
    auto found = customAttributes.find(name);
    return found == customAttributes.end() ? nullptr : &found->second;
}

CBitmap* UIDescription::getBitmap(UTF8StringPtr name) const
{
    // An empty name answers null without a report, while an unknown name is reported on every
    // call.
    if (!name || !*name)
        return nullptr;
    auto found = bitmaps.find(name);
    if (found == bitmaps.end())
    {
        reportProblem(std::string("unknown bitmap \"") + name + "\"");
        return nullptr;
    }
    BitmapEntry& entry = found->second;
    // Loading is tried once per entry, so a bitmap that failed stays null on later calls, with no
    // new report.
    if (!entry.tried)
    {
        entry.tried = true;
        CBitmap* bitmap = nullptr;
        if (entry.ninePart)
            bitmap = new CNinePartTiledBitmap(
                entry.path.c_str(), {entry.partOffsets[0], entry.partOffsets[1],
                                     entry.partOffsets[2], entry.partOffsets[3]});
        else
            bitmap = new CBitmap(entry.path.c_str());
        // The bitmap is kept only if it loaded. A scaled copy that cannot be added is reported,
        // but the bitmap stays.
        if (bitmap->isLoaded())
        {
            entry.bitmap = bitmap;
            for (const auto& [scaleFactor, scaledPath] : entry.scaledPaths)
                if (!bitmap->addBitmap(scaledPath.c_str(), scaleFactor))
                    reportProblem(std::string("bitmap \"") + name + "\": cannot use \"" +
                                  resourceFilePath(scaledPath) + "\" as its copy at " +
                                  std::to_string(scaleFactor) + "x");
        }
        else
        {
            reportProblem(std::string("bitmap \"") + name + "\": cannot read \"" +
                          resourceFilePath(entry.path) + "\"");
            // A failed bitmap is released at once, so entry.bitmap stays null.
            bitmap->forget();
        }
    }
    // The caller gets no reference of its own; the description keeps it until its destructor.
    return entry.bitmap;
}

CFontRef UIDescription::getFont(UTF8StringPtr name) const
{
    if (!name)
        return nullptr;
    // File fonts take precedence over the predefined ones of the same name.
    if (auto found = fonts.find(name); found != fonts.end())
        return found->second;
    return builtInFont(name);
}

bool UIDescription::getColor(UTF8StringPtr name, CColor& color) const
{
    if (!name)
        return false;
    if (auto found = colors.find(name); found != colors.end())
    {
        color = found->second;
        return true;
    }
    for (const BuiltInColor& builtIn : kBuiltInColors)
    {
        if (builtIn.name == std::string_view(name))
        {
            color = builtIn.color;
            return true;
        }
    }
    // As a last resort, the name itself may be literal colour text such as "#336699".
    return parseColorText(name, color);
}

CGradient* UIDescription::getGradient(UTF8StringPtr name) const
{
    if (!name)
        return nullptr;
    auto found = gradients.find(name);
    return found == gradients.end() ? nullptr : found->second;
}

int32_t UIDescription::getTagForName(UTF8StringPtr name) const
{
    // Both a null name and an unknown name give -1.
    if (!name)
        return -1;
    auto found = tags.find(name);
    return found == tags.end() ? -1 : found->second;
}

IControlListener* UIDescription::getControlListener(UTF8StringPtr name) const
{
    return controller ? controller->getControlListener(name) : nullptr;
}

CView* UIDescription::createView(UTF8StringPtr templateName, IController* inCharge) const
{
    // An unparsed description builds nothing and reports nothing.
    if (!parsed || !templateName)
        return nullptr;
    auto found = templates.find(templateName);
    if (found == templates.end())
    {
        // Cleared so the report carries no line from an earlier build.
        currentLine = 0;
        reportProblem(std::string("unknown template \"") + templateName + "\"");
        return nullptr;
    }
    // The caller's controller is saved and restored, so a nested createView with another
    // controller leaves this one in charge afterwards. The name goes on templateStack so a
    // template that includes itself is caught.
    IController* previous = controller;
    controller = inCharge;
    templateStack.push_back(templateName);
    // The root of a template built here goes through verifyView.
    CView* view = buildView(found->second.element, true);
    templateStack.pop_back();
    controller = previous;
    // Cleared so later reports, such as from getBitmap, are not tagged with the last element
    // built.
    currentLine = 0;
    return view;
}

CView* UIDescription::instantiateTemplate(const std::string& name) const
{
    auto found = templates.find(name);
    if (found == templates.end())
    {
        reportProblem("unknown template \"" + name + "\"; the view is skipped");
        return nullptr;
    }
    // Stops a cycle: if "a" includes "b" and "b" includes "a", the second "a" is skipped with a
    // report.
    if (std::find(templateStack.begin(), templateStack.end(), name) != templateStack.end())
    {
        reportProblem("template \"" + name + "\" contains itself; the view is skipped");
        return nullptr;
    }
    templateStack.push_back(name);
    // Built with verify false, because the buildView of the element that names the template
    // applies that element's attributes and verifies the result.
    CView* view = buildView(found->second.element, false);
    templateStack.pop_back();
    return view;
}

CView* UIDescription::buildView(const XMLElement* element, bool verify) const
{
    const UIAttributes attributes = attributesOf(element);
    IController* previous = controller;
    // A sub-controller is in charge of this element and its children only. If createSubController
    // answers null, the current controller stays in charge.
    const std::string* subControllerName = attributes.getAttributeValue("sub-controller");
    if (subControllerName && !subControllerName->empty() && controller)
    {
        if (IController* subController = controller->createSubController(subControllerName->c_str(), this))
            controller = subController;
    }

    // Set before any view is created, so problems reported during creation carry this element's
    // line.
    currentLine = element->GetLineNum();
    CView* view = nullptr;
    const std::string* customName = attributes.getAttributeValue("custom-view-name");
    // A custom view name lets the controller make the view first; if it answers null, the template
    // or class path below is used.
    if (customName && !customName->empty() && controller)
    {
        view = controller->createView(attributes, this);
        if (view)
        {
            // Set again because createView may have moved currentLine.
            currentLine = element->GetLineNum();
            UIViewFactory::applyAttributeValues(view, attributes, *this);
        }
    }
    const std::string* templateName = attributes.getAttributeValue("template");
    // On a <template> root element, a "template" attribute is not read as an instance, so the root
    // is built from its class.
    const bool isInstance = templateName && !templateName->empty() &&
                            std::string(element->Name()) != "template";
    if (!view && isInstance)
    {
        view = instantiateTemplate(*templateName);
        // Instantiating moved the line into the other template, so it is restored. The instancing
        // element's attributes are then applied over those of the template's root.
        currentLine = element->GetLineNum();
        if (view)
            UIViewFactory::applyAttributeValues(view, attributes, *this);
    }
    else if (!view)
    {
        std::string className = attributes.getAttributeValue("class")
                                    ? *attributes.getAttributeValue("class")
                                    : std::string();
        // A template root without a class becomes a CViewContainer.
        if (className.empty() && std::string(element->Name()) == "template")
            className = "CViewContainer";
        view = UIViewFactory::createView(className, attributes, *this);
        if (!view)
            reportProblem("unknown view class \"" + className + "\"; the view is skipped");
    }

    if (view)
    {
        if (auto* container = dynamic_cast<CViewContainer*>(view))
        {
            // Only child elements named "view" are built; the children of a view that is not a
            // container are not built at all.
            for (const XMLElement* child = element->FirstChildElement("view"); child;
                 child = child->NextSiblingElement("view"))
            {
                // Each child is verified with the controller in charge; a child that cannot be
                // built is left out and its siblings are still added.
                if (CView* childView = buildView(child, true))
                    container->addView(childView);
            }
        }
        // verifyView may hand back a different view, which is then the one returned.
        if (verify && controller)
            view = controller->verifyView(view, attributes, this);
    }
    // The outer controller is restored on every path, whether or not a sub-controller took over.
    controller = previous;
    return view;
}

} // namespace VSTGUI
