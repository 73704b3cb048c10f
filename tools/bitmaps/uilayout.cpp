// SPDX-License-Identifier: GPL-3.0-or-later
#include "uilayout.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace orvex::bitmaps {
namespace {

// "x, y" as origins and sizes are written; without a comma it reads as 0, 0.
std::pair<double, double> parsePair(const std::string& text) {
    // Only the first comma is sought and strtod skips leading spaces, so "12, 34" gives 12 and 34;
    // text that is not a number reads as 0.
    const auto comma = text.find(',');
    if (comma == std::string::npos)
        return {0.0, 0.0};
    // The first strtod stops at the comma by itself; the second starts just past it.
    return {std::strtod(text.c_str(), nullptr), std::strtod(text.c_str() + comma + 1, nullptr)};
}

}  // namespace

// When the rectangles do not overlap, width or height clamps to 0 but the origin stays at the
// larger corner: {0,0,10,10} with {20,0,5,5} gives {20,0,0,5}.
Rect Rect::intersection(const Rect& other) const {
    const double left = std::max(x, other.x);
    const double top = std::max(y, other.y);
    const double r = std::min(right(), other.right());
    const double b = std::min(bottom(), other.bottom());
    return {left, top, std::max(0.0, r - left), std::max(0.0, b - top)};
}

// A static empty string gives a missing attribute a reference that stays valid after the call
// returns.
const std::string& PlacedView::attribute(const std::string& name) const {
    static const std::string none;
    const auto it = attributes.find(name);
    return it == attributes.end() ? none : it->second;
}

// Pointers into views_ stay usable only while the layout is alive and unchanged; results come in
// the order the views were added.
std::vector<const PlacedView*> UiLayout::viewsOfClass(const std::string& className) const {
    std::vector<const PlacedView*> found;
    for (const auto& view : views_)
        if (view.className == className)
            found.push_back(&view);
    return found;
}

// Declared a friend of UiLayout so it can append straight into views_.
class UiLayoutBuilder {
public:
    UiLayoutBuilder(const tinyxml2::XMLElement& root, UiLayout& layout) : root_(root), layout_(layout) {}

    // The template's size sets both the root frame and the visible area; the template itself is
    // not added as a view, only what it contains.
    void addTemplate(const std::string& name) {
        const auto* element = findTemplate(name);
        const auto [w, h] = parsePair(attributesOf(*element)["size"]);
        const Rect whole{0, 0, w, h};
        addChildren(*element, whole, whole, 0);
    }

private:
    // Deep enough for any sensible description, shallow enough to stop a
    // template that instantiates itself.
    static constexpr int kMaxDepth = 16;

    // The first template with a matching name wins; a missing one throws, which ends the whole
    // load.
    const tinyxml2::XMLElement* findTemplate(const std::string& name) const {
        for (auto* t = root_.FirstChildElement("template"); t; t = t->NextSiblingElement("template")) {
            const char* n = t->Attribute("name");
            if (n && name == n)
                return t;
        }
        throw std::runtime_error("template \"" + name + "\" not found");
    }

    static std::map<std::string, std::string> attributesOf(const tinyxml2::XMLElement& element) {
        std::map<std::string, std::string> attributes;
        for (auto* a = element.FirstAttribute(); a; a = a->Next())
            attributes[a->Name()] = a->Value();
        return attributes;
    }

    // Depth first: each view is pushed before its children, so a container always comes before
    // what it holds in views_.
    void addChildren(const tinyxml2::XMLElement& parent, const Rect& parentFrame, const Rect& parentVisible, int depth) {
        // Depth 0 is the template's direct children, so the throw comes at the seventeenth level
        // of nesting.
        if (depth > kMaxDepth)
            throw std::runtime_error("templates nested too deeply (does one instantiate itself?)");
        for (auto* child = parent.FirstChildElement("view"); child; child = child->NextSiblingElement("view")) {
            const auto own = attributesOf(*child);
            const tinyxml2::XMLElement* content = child;
            std::map<std::string, std::string> attributes;
            // For an instance, the nested views come from the template element, not from the
            // instance's own child elements.
            if (const auto t = own.find("template"); t != own.end()) {
                // The instance's own attributes override the template's.
                content = findTemplate(t->second);
                attributes = attributesOf(*content);
            }
            for (const auto& [key, value] : own)
                attributes[key] = value;

            PlacedView view;
            view.className = attributes["class"];
            const auto [ox, oy] = parsePair(attributes["origin"]);
            const auto [w, h] = parsePair(attributes["size"]);
            // Origins are relative to the parent, so they add up: a parent at 100, 50 with a child
            // origin of 10, 5 places the child at 110, 55.
            view.frame = {parentFrame.x + ox, parentFrame.y + oy, w, h};
            // Clipping compounds, because each child is cut against its parent's visible part
            // rather than its parent's frame.
            view.visible = view.frame.intersection(parentVisible);
            view.attributes = std::move(attributes);
            // Copied before the move, since view is emptied when it goes into the vector.
            const Rect frame = view.frame, visible = view.visible;
            layout_.views_.push_back(std::move(view));
            addChildren(*content, frame, visible, depth + 1);
        }
    }

    const tinyxml2::XMLElement& root_;
    UiLayout& layout_;
};

// Throws when the file cannot be parsed or its root element is not a VSTGUI UI description.
UiLayout UiLayout::load(const std::filesystem::path& description, const std::string& templateName) {
    tinyxml2::XMLDocument document;
    if (document.LoadFile(description.c_str()) != tinyxml2::XML_SUCCESS)
        throw std::runtime_error(description.string() + ": " + document.ErrorStr());
    const auto* root = document.RootElement();
    if (!root || std::string(root->Name()) != "vstgui-ui-description")
        throw std::runtime_error(description.string() + ": not a UI description");
    UiLayout layout;
    // The builder keeps references into document, so all the building finishes here, before
    // document goes away.
    UiLayoutBuilder(*root, layout).addTemplate(templateName);
    return layout;
}

}  // namespace orvex::bitmaps
