// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace orvex::bitmaps {

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    double centerX() const { return x + width / 2; }
    double centerY() const { return y + height / 2; }
    Rect intersection(const Rect& other) const;
    Rect inflated(double by) const { return {x - by, y - by, width + 2 * by, height + 2 * by}; }
};

// One view of a template with its rectangle in the template's coordinates.
struct PlacedView {
    std::string className;
    Rect frame;    // where the view sits
    Rect visible;  // the part its enclosing containers leave visible
    std::map<std::string, std::string> attributes;

    const std::string& attribute(const std::string& name) const;
};

// A template of a UI description flattened into absolutely placed views:
// template instances are expanded and origins accumulated, so the painter of
// the editor background can put each decoration exactly under its control.
class UiLayout {
public:
    // Throws std::runtime_error when the file is not a UI description or the
    // template (or one it instantiates) is missing.
    static UiLayout load(const std::filesystem::path& description, const std::string& templateName);

    const std::vector<PlacedView>& views() const { return views_; }
    std::vector<const PlacedView*> viewsOfClass(const std::string& className) const;

private:
    std::vector<PlacedView> views_;
    friend class UiLayoutBuilder;
};

}  // namespace orvex::bitmaps
