// SPDX-License-Identifier: GPL-3.0-or-later
#include "lv2/portlayout.h"

#include "framework/plugin.h"

#include <cctype>

namespace
{

// Two names that give the same symbol (or a control named like a fixed
// port) are told apart by a number, in list order.
std::string uniqueSymbol(std::string symbol, const std::vector<PortLayout::Port>& ports)
{
    // Each check scans every port placed so far, fixed ports included. Example: two controls named
    // "Gain" become "gain" and "gain_2", and a control named "Latency" becomes "latency_2".
    const auto taken = [&ports](const std::string& candidate)
    {
        for (const PortLayout::Port& port : ports)
            if (port.symbol == candidate)
                return true;
        return false;
    };
    if (!taken(symbol))
        return symbol;
    // Numbering starts at 2 so the first holder keeps the bare symbol. The loop ends because only
    // finitely many ports can be taken.
    for (int number = 2;; ++number)
        if (const std::string numbered = symbol + "_" + std::to_string(number); !taken(numbered))
            return numbered;
}

} // namespace

PortLayout::PortLayout(const CPlugIn& effect)
{
    // The fixed ports take the indices 0 to 5 named by the header's constants. Control ports start
    // at kFirstControl.
    portList = {
        {AudioInput, kAudioInputLeft, "in_l", "In L", -1, 0},
        {AudioInput, kAudioInputRight, "in_r", "In R", -1, 1},
        {AudioOutput, kAudioOutputLeft, "out_l", "Out L", -1, 0},
        {AudioOutput, kAudioOutputRight, "out_r", "Out R", -1, 1},
        {Enabled, kEnabled, "enabled", "Enabled", -1, 0},
        {Latency, kLatency, "latency", "Latency", -1, 0},
    };
    const int32_t count = static_cast<int32_t>(effect.getControlCount());
    std::vector<Port> meters;
    uint32_t index = kFirstControl;
    for (int32_t position = 0; position < count; ++position)
    {
        const ControlDescriptor* control = effect.getControl(position);
        // A missing control uses no index, so port indices stay consecutive.
        if (control == nullptr)
            continue;
        const std::string name = control->name != nullptr ? control->name : "";
        // Control inputs take their index at once. Meters are held back, so that they take indices
        // after every control input.
        if (isUserControlKind(control->kind) && control->valueType != NoValue)
            portList.push_back({ControlInput, index++, uniqueSymbol(symbolFor(name), portList),
                                name, position, 0});
        else if (control->kind == MeterControl)
            meters.push_back({MeterOutput, 0, symbolFor(name), name, position, 0});
    }
    for (Port& meter : meters)
    {
        meter.index = index++;
        // Meter symbols are made unique only here, against all control inputs and the meters
        // placed before them.
        meter.symbol = uniqueSymbol(meter.symbol, portList);
        portList.push_back(meter);
    }
}

const PortLayout::Port* PortLayout::portOfControl(int32_t position) const
{
    for (const Port& port : portList)
        if (port.position == position && (port.kind == ControlInput || port.kind == MeterOutput))
            return &port;
    return nullptr;
}

std::string PortLayout::symbolFor(std::string_view name)
{
    std::string symbol;
    for (const char c : name)
    {
        const auto byte = static_cast<unsigned char>(c);
        // Non-ASCII bytes and punctuation become underscores. Example: "Mid Boost" gives
        // "mid_boost".
        symbol +=
            std::isalnum(byte) != 0 && byte < 0x80 ? static_cast<char>(std::tolower(byte)) : '_';
    }
    // A leading digit or an empty name gets an underscore in front. Examples: "2nd Gain" gives
    // "_2nd_gain", and "" gives "_".
    if (symbol.empty() || std::isdigit(static_cast<unsigned char>(symbol.front())) != 0)
        symbol.insert(symbol.begin(), '_');
    return symbol;
}
