// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace VSTGUI
{

// The folder that UI descriptions and bitmaps are loaded from. The plug-in
// sets it to its bundle's Resources folder before it opens an editor.
void setResourceBasePath(const std::string& folder);
const std::string& getResourceBasePath();

// The file a resource name stands for: an absolute name as it is, any other
// name inside the resource folder.
std::string resourceFilePath(const std::string& name);

} // namespace VSTGUI
