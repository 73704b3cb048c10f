// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The names the LV2 plug-in is known by. Hosts store them in projects, so
// they never change.
namespace OrvexLv2
{
inline constexpr const char* kPluginUri = "urn:orvex:fuzz";
inline constexpr const char* kUiUri = "urn:orvex:fuzz#ui";
// The state property holding the component state bytes (an atom:Chunk).
inline constexpr const char* kComponentStateUri = "urn:orvex:fuzz#componentState";
// A factory preset's URI is this prefix and the preset's number.
inline constexpr const char* kPresetUriPrefix = "urn:orvex:fuzz:preset:";

inline constexpr const char* kPluginBinary = "orvex.so";
inline constexpr const char* kUiBinary = "orvex_ui.so";
inline constexpr const char* kPluginDescription = "orvex.ttl";
} // namespace OrvexLv2
