// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/resourcepath.h"

namespace VSTGUI
{
namespace
{
std::string& basePath()
{
    // A function-local static exists on first use whatever the order of static initialization; it
    // starts empty.
    static std::string path;
    return path;
}
} // namespace

void setResourceBasePath(const std::string& folder)
{
    basePath() = folder;
}

const std::string& getResourceBasePath()
{
    return basePath();
}

std::string resourceFilePath(const std::string& name)
{
    // An empty name, an absolute name or an unset folder comes back as it is: "/a.png" stays
    // "/a.png".
    if (name.empty() || name.front() == '/' || basePath().empty())
        return name;
    // Adds no second slash: "res/" and "res" both give "res/ui.xml".
    if (basePath().back() == '/')
        return basePath() + name;
    return basePath() + "/" + name;
}

} // namespace VSTGUI
