// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/vsttypes.h"

#include <array>
#include <cstddef>

// Identity of the plug-in's one component and the ids of the host parameters
// that are not controls (a control's parameter id is its list position).
namespace Steinberg::Vst::Duzi2ZAZ3
{

// The class ID of Processor as four 32-bit words.
inline constexpr std::array<uint32, 4> kProcessorUid = {0xA4226C8F, 0x8C184C66, 0xAC4C3EF7,
                                                        0xC9EEB95A};

// The 16-byte class ID hosts see. The bytes are laid out in the COM-compatible
// order on every platform, so a project saved on one system finds the same
// class on another.
inline constexpr std::array<char, 16> comCompatibleUid(const std::array<uint32, 4>& words)
{
    // Byte k of the 16 is byte `shift[k] / 8` of word k / 4.
    constexpr int shift[16] = {0, 8, 16, 24, 16, 24, 0, 8, 24, 16, 8, 0, 24, 16, 8, 0};
    std::array<char, 16> bytes{};
    for (std::size_t k = 0; k < 16; ++k)
        bytes[k] = static_cast<char>((words[k / 4] >> shift[k]) & 0xFF);
    return bytes;
}

inline constexpr std::array<char, 16> kProcessorClassId = comCompatibleUid(kProcessorUid);

// The id VST 2 hosts know the plug-in by: the characters 'u', ':', '*', '$'.
inline constexpr int32 kVst2UniqueId = 0x753A2A24;

// Host parameters beside the controls.
enum ExtraParamIds : ParamID
{
    kPitchBendParamId = 0x800,
    kModWheelParamId = 0x801,
    kMidiVolumeParamId = 0x802,
    kMidiPanParamId = 0x803,
    kExpressionParamId = 0x804,
    kSustainPedalParamId = 0x805,
    kChannelPressureParamId = 0x806,
    kAllNotesOffParamId = 0x807,
    kBypassParamId = 0x808,
    // The three assignable buttons: kFirstButtonParamId + 0, 1, 2.
    kFirstButtonParamId = 0x8000,
    kJoystickXParamId = 0x8005,
    kJoystickYParamId = 0x8006,
    // 'prst': the program-change list of the factory presets.
    kPresetsParamId = 0x70727374,
};

// Units: the presets unit carries id 0, the id hosts take for the root, so
// that hosts find the program list at the top of the plug-in.
enum OrvexUnitIds : UnitID
{
    kPresetsUnitId = 0,
    kMainUnitId = 1,
};

} // namespace Steinberg::Vst::Duzi2ZAZ3
