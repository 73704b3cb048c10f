// SPDX-License-Identifier: GPL-3.0-or-later
// orvex-lv2ttl: writes the LV2 bundle's descriptions from the effect's
// control list: manifest.ttl, the plug-in's ports and one file per factory
// preset. The plug-in reads its port layout from the same list, so the two
// cannot drift apart.
//
//   orvex-lv2ttl <bundle directory> [--ui]
#include "effect/quarnel.h"
#include "framework/controlitems.h"
#include "lv2/orvexuris.h"
#include "lv2/portlayout.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// Written at the head of every file, so each file parses on its own.
constexpr const char* kPrefixes = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                                  "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                                  "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                  "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
                                  "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                  "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                                  "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                  "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                  "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                                  "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                                  "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// The shortest text that reads back as exactly this number.
template <typename Number> std::string number(Number value)
{
    // -0 compares equal to 0, and assigning a plain 0 makes to_chars print "0".
    if (value == 0)
        value = 0; // no "-0"
    char text[64];
    // With no format given, to_chars writes the shortest text that reads back exactly, and 64
    // characters hold any double.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    // Turtle reads "1e-05" as a double and "5" as an integer.
    return std::string(text, end);
}

// Only quotes and backslashes are escaped: a"b becomes "a\"b".
std::string literal(std::string_view text)
{
    std::string result = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            result += '\\';
        result += c;
    }
    return result + '"';
}

std::string uri(std::string_view text)
{
    std::string result;
    result.reserve(text.size() + 2);
    result.append("<").append(text).append(">");
    return result;
}

// The LV2 unit of a control's units text; an empty text means none and an
// unknown one becomes a unit of its own.
std::string unitOf(std::string_view units)
{
    // Matching is exact and case-sensitive, so "MS" falls through to a unit of its own.
    static constexpr std::pair<std::string_view, std::string_view> known[] = {
        {"msec", "units:ms"}, {"ms", "units:ms"}, {"sec", "units:s"},   {"s", "units:s"},
        {"dB", "units:db"},   {"Hz", "units:hz"}, {"kHz", "units:khz"}, {"%", "units:pc"},
    };
    if (units.empty())
        return {};
    for (const auto& [text, unit] : known)
        if (text == units)
            return std::string(unit);
    // An unknown unit such as "st" becomes a blank node labelled "st" that renders as "%f st".
    return "[ a units:Unit ; rdfs:label " + literal(units) + " ; units:symbol " + literal(units) +
           " ; units:render " + literal("%f " + std::string(units)) + " ]";
}

void writeControlPort(std::ostream& out, const ControlDescriptor& control)
{
    // Reversed bounds are swapped and the default is clamped into them: min 10, max 0, default 12
    // gives 0, 10 and 10.
    const float low = std::min(control.minValue, control.maxValue);
    const float high = std::max(control.minValue, control.maxValue);
    const float fallback = std::clamp(control.defaultValue, low, high);
    const bool whole = control.valueType == EnumValue || control.valueType == IntValue;
    // Integer-valued controls truncate toward zero: 2.7 becomes 2 and -1.5 becomes -1.
    const auto limit = [whole](float value) { return whole ? std::trunc(value) : value; };
    out << "        lv2:default " << number(limit(fallback)) << " ;\n"
        << "        lv2:minimum " << number(limit(low)) << " ;\n"
        << "        lv2:maximum " << number(limit(high)) << " ;\n";

    std::vector<std::string> properties;
    std::vector<std::string> items;
    if (control.valueType == IntValue)
        properties.push_back("lv2:integer");
    if (control.valueType == EnumValue)
    {
        items = controlItems(control);
        properties.push_back("lv2:integer");
        // Only the exact item list OFF, ON, in that order, is a toggle; any other list is an
        // enumeration.
        if (items == std::vector<std::string>{"OFF", "ON"})
            properties.push_back("lv2:toggled");
        else
            properties.push_back("lv2:enumeration");
    }
    // A logarithmic scale cannot reach zero or below, so the property is written only for a
    // positive lower bound.
    if ((control.voltOctaveTaper || control.logTaper) && low > 0.0f)
        properties.push_back("pprops:logarithmic");
    // All properties go into one comma-separated statement; when there are none, nothing is
    // written.
    for (size_t k = 0; k < properties.size(); ++k)
        out << (k == 0 ? "        lv2:portProperty " : ", ") << properties[k]
            << (k + 1 == properties.size() ? " ;\n" : "");

    if (!items.empty() && properties.back() == "lv2:enumeration")
    {
        // Scale points run from the lower bound, raised to 0, up to the last item or the upper
        // bound, whichever comes first: 5 items with range 1 to 3 give values 1, 2 and 3.
        const size_t first = static_cast<size_t>(std::max(0.0f, low));
        for (size_t item = first; item < items.size() && item <= high; ++item)
            out << (item == first ? "        lv2:scalePoint " : ",\n            ")
                << "[ rdfs:label " << literal(items[item]) << " ; rdf:value " << item << " ]";
        out << " ;\n";
    }
    // A null units pointer is treated as empty text, so no units:unit line is written.
    if (const std::string unit = unitOf(control.units != nullptr ? control.units : "");
        !unit.empty())
        out << "        units:unit " << unit << " ;\n";
}

void writePort(std::ostream& out, const PortLayout::Port& port, const CPlugIn& effect,
               uint32_t latency)
{
    // Indexed directly by port.kind, so the order here must follow PortLayout's kinds; the last
    // two entries repeat the control types.
    static constexpr const char* kTypes[] = {
        "lv2:AudioPort, lv2:InputPort",   "lv2:AudioPort, lv2:OutputPort",
        "lv2:ControlPort, lv2:InputPort", "lv2:ControlPort, lv2:OutputPort",
        "lv2:ControlPort, lv2:InputPort", "lv2:ControlPort, lv2:OutputPort",
    };
    out << "    [\n"
        << "        a " << kTypes[port.kind] << " ;\n"
        << "        lv2:index " << port.index << " ;\n"
        << "        lv2:symbol " << literal(port.symbol) << " ;\n"
        << "        lv2:name " << literal(port.name) << " ;\n";
    switch (port.kind)
    {
    // The host's bypass switch: a fixed 0 to 1 integer toggle, on by default.
    case PortLayout::Enabled:
        out << "        lv2:designation lv2:enabled ;\n"
            << "        lv2:default 1 ;\n        lv2:minimum 0 ;\n        lv2:maximum 1 ;\n"
            << "        lv2:portProperty lv2:integer, lv2:toggled ;\n";
        break;
    case PortLayout::Latency:
        // The maximum is at least 1, so an effect reporting no latency still gets the range 0 to
        // 1.
        out << "        lv2:designation lv2:latency ;\n"
            << "        lv2:minimum 0 ;\n        lv2:maximum " << std::max<uint32_t>(latency, 1)
            << " ;\n"
            << "        lv2:portProperty lv2:reportsLatency, lv2:integer, pprops:notOnGUI ;\n"
            << "        units:unit units:frame ;\n";
        break;
    case PortLayout::ControlInput:
        // port.position picks the effect's control, whose range, default, properties and unit are
        // written.
        writeControlPort(out, *effect.getControl(port.position));
        break;
    case PortLayout::MeterOutput:
    {
        const ControlDescriptor& meter = *effect.getControl(port.position);
        // Meter outputs get a range only, with the bounds ordered but no default.
        out << "        lv2:minimum " << number(std::min(meter.minValue, meter.maxValue))
            << " ;\n        lv2:maximum " << number(std::max(meter.minValue, meter.maxValue))
            << " ;\n";
        break;
    }
    default:
        break;
    }
    out << "    ]";
}

void writePlugin(std::ostream& out, const CPlugIn& effect, const PortLayout& layout, bool withUi)
{
    // Zero or negative latency becomes 0, and a fractional value is truncated: 64.7 gives 64.
    const float reported = effect.latencySamples;
    const uint32_t latency = reported > 0.0f ? static_cast<uint32_t>(reported) : 0;
    out << kPrefixes << uri(OrvexLv2::kPluginUri) << "\n"
        << "    a lv2:Plugin, lv2:DistortionPlugin ;\n"
        << "    doap:name \"Orvex\" ;\n"
        << "    doap:license <https://spdx.org/licenses/GPL-3.0-or-later> ;\n"
        << "    lv2:minorVersion 0 ;\n    lv2:microVersion 0 ;\n"
        << "    lv2:optionalFeature urid:map ;\n"
        << "    lv2:extensionData state:interface ;\n";
    if (withUi)
        out << "    ui:ui " << uri(OrvexLv2::kUiUri) << " ;\n";
    out << "    lv2:port\n";
    const auto& ports = layout.ports();
    // Ports are joined with " ," and the last ends in " .", which closes the plug-in statement.
    for (size_t k = 0; k < ports.size(); ++k)
    {
        writePort(out, ports[k], effect, latency);
        out << (k + 1 < ports.size() ? " ,\n" : " .\n");
    }
    // The UI gets its own statement after the plug-in's, under the same URI the ui:ui link names.
    if (withUi)
        out << "\n"
            << uri(OrvexLv2::kUiUri) << "\n"
            << "    a ui:X11UI ;\n"
            << "    lv2:requiredFeature ui:parent, ui:idleInterface ;\n"
            << "    lv2:optionalFeature ui:resize ;\n"
            << "    lv2:extensionData ui:idleInterface, ui:resize .\n";
}

std::string presetUri(int preset)
{
    return uri(OrvexLv2::kPresetUriPrefix + std::to_string(preset));
}

std::string presetFile(int preset)
{
    char name[32];
    std::snprintf(name, sizeof name, "presets/preset%02d.ttl", preset);
    return name;
}

void writePreset(std::ostream& out, const CPlugIn& effect, const PortLayout& layout, int preset)
{
    out << kPrefixes << presetUri(preset) << "\n"
        << "    a pset:Preset ;\n"
        << "    lv2:appliesTo " << uri(OrvexLv2::kPluginUri) << " ;\n"
        << "    rdfs:label " << literal(effect.presetNames[preset]) << " ;\n"
        << "    lv2:port";
    bool first = true;
    for (const PortLayout::Port& port : layout.ports())
    {
        // Only control inputs belong to a preset; the audio, enable, latency and meter ports are
        // left out.
        if (port.kind != PortLayout::ControlInput)
            continue;
        // The stored double as written, so that the host's reading of it
        // narrows to the same float as the VST 3 program does.
        const double value = effect.getControl(port.position)->presetValues[preset];
        // The first entry starts on a new line after "lv2:port", and each later one follows " ,".
        out << (first ? "\n" : " ,\n") << "        [ lv2:symbol " << literal(port.symbol)
            << " ; pset:value " << number(value) << " ]";
        first = false;
    }
    out << " .\n";
}

void writeManifest(std::ostream& out, const CPlugIn& effect, bool withUi)
{
    out << kPrefixes << uri(OrvexLv2::kPluginUri) << "\n"
        << "    a lv2:Plugin ;\n"
        << "    lv2:binary " << uri(OrvexLv2::kPluginBinary) << " ;\n"
        << "    rdfs:seeAlso " << uri(OrvexLv2::kPluginDescription) << " .\n";
    if (withUi)
        out << "\n"
            << uri(OrvexLv2::kUiUri) << "\n"
            << "    a ui:X11UI ;\n"
            << "    ui:binary " << uri(OrvexLv2::kUiBinary) << " ;\n"
            << "    rdfs:seeAlso " << uri(OrvexLv2::kPluginDescription) << " .\n";
    for (int preset = 0; preset < kPresetCount; ++preset)
    {
        // The same test as in main, so every preset listed here has a file written for it.
        if (effect.presetNames[preset] == nullptr || *effect.presetNames[preset] == '\0')
            continue;
        out << "\n"
            << presetUri(preset) << "\n"
            << "    a pset:Preset ;\n"
            << "    lv2:appliesTo " << uri(OrvexLv2::kPluginUri) << " ;\n"
            << "    rdfs:label " << literal(effect.presetNames[preset]) << " ;\n"
            << "    rdfs:seeAlso " << uri(presetFile(preset)) << " .\n";
    }
}

// Writes only when the text changed, so that the build does not see a new
// file on every run.
bool writeFile(const std::filesystem::path& path, const std::string& text)
{
    {
        // A missing or unreadable file leaves existing false, so it is always written; otherwise
        // an identical text returns early without touching the file.
        std::ifstream existing(path, std::ios::binary);
        std::stringstream old;
        old << existing.rdbuf();
        if (existing && old.str() == text)
            return true;
    }
    // Truncates and rewrites; success is whether the flush left the stream good.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file.flush());
}

} // namespace

int main(int argc, char** argv)
{
    // Takes one or two arguments, and a second one must be exactly "--ui".
    if (argc < 2 || argc > 3 || (argc == 3 && std::string_view(argv[2]) != "--ui"))
    {
        std::cerr << "usage: orvex-lv2ttl <bundle directory> [--ui]\n";
        return 2;
    }
    const std::filesystem::path bundle = argv[1];
    const bool withUi = argc == 3;
    // The effect supplies the controls and presets, and the port layout is derived from it, so
    // both follow one control list.
    CQuarnel effect;
    const PortLayout layout(effect);

    std::error_code error;
    // A failure here is ignored; it surfaces later when writing into the folder fails.
    std::filesystem::create_directories(bundle / "presets", error);
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    std::ostringstream manifest;
    writeManifest(manifest, effect, withUi);
    files.emplace_back(bundle / "manifest.ttl", manifest.str());
    std::ostringstream plugin;
    writePlugin(plugin, effect, layout, withUi);
    files.emplace_back(bundle / OrvexLv2::kPluginDescription, plugin.str());
    for (int preset = 0; preset < kPresetCount; ++preset)
    {
        if (effect.presetNames[preset] == nullptr || *effect.presetNames[preset] == '\0')
            continue;
        std::ostringstream text;
        writePreset(text, effect, layout, preset);
        files.emplace_back(bundle / presetFile(preset), text.str());
    }
    // Writing stops at the first failure, and the files written before it stay in place.
    for (const auto& [path, text] : files)
        if (!writeFile(path, text))
        {
            std::cerr << "orvex-lv2ttl: cannot write " << path << "\n";
            return 1;
        }
    return 0;
}
