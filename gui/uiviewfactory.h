// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace VSTGUI
{

class CView;
class UIAttributes;
class UIDescription;

// Makes views by class name and applies the attributes a UI description gives
// them. Values that cannot be used are reported to the description and skipped.
class UIViewFactory
{
public:
    // A new view of the class, with the attributes applied; null for a class
    // this toolkit does not have.
    static CView* createView(const std::string& className, const UIAttributes& attributes,
                             const UIDescription& description);
    // Applies every attribute the view's class knows; others are ignored.
    static void applyAttributeValues(CView* view, const UIAttributes& attributes,
                                     const UIDescription& description);
};

} // namespace VSTGUI
