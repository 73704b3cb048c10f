// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CPlugIn;

// The LV2 plug-in's ports, derived from the effect's control list so that
// the description and the plug-in cannot disagree. The fixed ports come
// first and keep their indices whatever controls are appended: stereo audio
// in and out, the host's enable switch (bypass) and the latency report. Then
// one control input per user control in list order, then one control output
// per meter.
//
// Symbols are what hosts save with a project and presets refer to; they
// come from the control names, so they stay as long as the names do.
class PortLayout
{
public:
    enum Kind
    {
        AudioInput,
        AudioOutput,
        Enabled,
        Latency,
        ControlInput,
        MeterOutput,
    };

    struct Port
    {
        Kind kind = AudioInput;
        uint32_t index = 0;
        std::string symbol;
        std::string name;
        // The control's list position for control and meter ports, else -1.
        int32_t position = -1;
        // The audio channel (0 left, 1 right) for audio ports.
        int channel = 0;
    };

    static constexpr uint32_t kAudioInputLeft = 0;
    static constexpr uint32_t kAudioInputRight = 1;
    static constexpr uint32_t kAudioOutputLeft = 2;
    static constexpr uint32_t kAudioOutputRight = 3;
    static constexpr uint32_t kEnabled = 4;
    static constexpr uint32_t kLatency = 5;
    static constexpr uint32_t kFirstControl = 6;

    explicit PortLayout(const CPlugIn& effect);

    const std::vector<Port>& ports() const { return portList; }

    // The port of a control list position, or null when it has none.
    const Port* portOfControl(int32_t position) const;

    // A valid LV2 symbol for a control name: letters, digits and underscores
    // in lower case, not starting with a digit.
    static std::string symbolFor(std::string_view name);

private:
    std::vector<Port> portList;
};
