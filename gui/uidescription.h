// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/ccolor.h"
#include "gui/iuidescription.h"
#include "gui/uiattributes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tinyxml2
{
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace VSTGUI
{

class CView;
class IController;

// A UI description file (XML, root "vstgui-ui-description", version "1"):
// bitmaps, fonts, colours, gradients, control tags, the custom section (kept
// as it is) and templates, from which it builds view trees.
//
// Building never fails on a bad element: an unknown class or template, a
// missing bitmap, an unknown colour, font or control-tag name is recorded in
// getProblems() and the view or attribute is skipped.
class UIDescription : public IUIDescription
{
public:
    // `xmlFile` names a resource (see resourceFilePath).
    explicit UIDescription(UTF8StringPtr xmlFile);
    ~UIDescription() override;
    UIDescription(const UIDescription&) = delete;
    UIDescription& operator=(const UIDescription&) = delete;

    // Reads the file. Answers false, and getParseError() says why, when the
    // file cannot be read, is not well-formed XML or is not a version 1 UI
    // description.
    bool parse();
    bool isParsed() const { return parsed; }
    const std::string& getParseError() const { return parseError; }
    const std::vector<std::string>& getProblems() const { return problems; }
    void reportProblem(const std::string& message) const;

    // Builds the views of a template with `controller` in charge; null when
    // there is no such template or its root cannot be built.
    CView* createView(UTF8StringPtr templateName, IController* controller) const;
    bool hasTemplate(UTF8StringPtr templateName) const;
    // The attributes of a template's root element, or null.
    const UIAttributes* getViewAttributes(UTF8StringPtr templateName) const;
    // An entry of the custom section by its id, or null.
    const UIAttributes* getCustomAttributes(UTF8StringPtr name) const;

    // Bitmaps are loaded on first use and shared; the description keeps a
    // reference to each. An entry named "<name>#<factor>x" ("knob#2x") is
    // not a bitmap of its own but the copy of "<name>" for that scale factor.
    CBitmap* getBitmap(UTF8StringPtr name) const override;
    CFontRef getFont(UTF8StringPtr name) const override;
    bool getColor(UTF8StringPtr name, CColor& color) const override;
    CGradient* getGradient(UTF8StringPtr name) const override;
    int32_t getTagForName(UTF8StringPtr name) const override;
    IControlListener* getControlListener(UTF8StringPtr name) const override;
    IController* getController() const override { return controller; }

private:
    struct BitmapEntry
    {
        std::string path;
        bool ninePart = false;
        double partOffsets[4] = {0, 0, 0, 0};
        // Finer copies ("name#2x"): scale factor and path.
        std::vector<std::pair<double, std::string>> scaledPaths;
        CBitmap* bitmap = nullptr;
        bool tried = false;
    };
    struct Template
    {
        const tinyxml2::XMLElement* element;
        UIAttributes attributes;
    };

    void readBitmaps(const tinyxml2::XMLElement* section);
    void readFonts(const tinyxml2::XMLElement* section);
    void readColors(const tinyxml2::XMLElement* section);
    void readGradients(const tinyxml2::XMLElement* section);
    void readControlTags(const tinyxml2::XMLElement* section);
    void readCustom(const tinyxml2::XMLElement* section);
    void readTemplate(const tinyxml2::XMLElement* element);

    CView* buildView(const tinyxml2::XMLElement* element, bool verify) const;
    CView* instantiateTemplate(const std::string& name) const;
    void reportAt(const tinyxml2::XMLElement* element, const std::string& message) const;

    std::string path;
    std::unique_ptr<tinyxml2::XMLDocument> document;
    bool parsed = false;
    std::string parseError;

    mutable std::map<std::string, BitmapEntry> bitmaps;
    std::map<std::string, CFontRef> fonts;
    std::map<std::string, CColor> colors;
    std::map<std::string, CGradient*> gradients;
    std::map<std::string, int32_t> tags;
    std::map<std::string, UIAttributes> customAttributes;
    std::map<std::string, Template> templates;

    // While building: the controller in charge, the templates being
    // instantiated (to stop a template that includes itself) and the line of
    // the element at hand.
    mutable IController* controller = nullptr;
    mutable std::vector<std::string> templateStack;
    mutable int currentLine = 0;
    mutable std::vector<std::string> problems;
};

// Reads "#rrggbb" or "#rrggbbaa".
bool parseColorText(const std::string& text, CColor& color);

} // namespace VSTGUI
