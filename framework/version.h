// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The product's identity, shared by the plug-in, the tools and the editor.
namespace orvex {

inline constexpr const char* kProductName = "Orvex";
inline constexpr const char* kVendorName = "Pelmora";

// "major.minor.patch" of this build.
const char* versionString();

} // namespace orvex
