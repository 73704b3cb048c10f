// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The fuzz's control ids. An id is also the control's list position, its host
// parameter id and its editor tag.
namespace QuarnelControl
{
enum : uint32_t
{
    Gain = 0,
    Push1,
    Push2,
    Push3,
    Push4,
    Volume,
    Mids,
    SlopeShift,
    Trim,
    GuitarType,
    GainfilterType,
    GSModel,
    VSModel,
    StereoMono,
    LeftRight,
    Circuit,
    ISDModel,
    INModel,
    TSType,
    Boost,
    NG2Attack,
    NG2Release,
    NG2Threshold,
    Plus,
    // Added after the first release: stored after the joystick, its host
    // parameter after the fixed ones (see CPlugIn::firstAppendedControl).
    Quality,
};
} // namespace QuarnelControl

inline constexpr int kQuarnelControlCount = 25;

// Items of the Quality selector: how the clipping stages are computed.
enum class ClipQuality : uint32_t
{
    Standard = 0, // at the host's rate, as the stages always were
    High = 1,
    Ultra = 2,
};

// Items of the circuit-model selectors (GS_Model, VS_Model, Circuit,
// ISD_Model, IN_Model), in index order.
inline constexpr std::array<std::string_view, 17> kCircuitModelNames = {
    "mQRNL",       "mRH47",        "mV1_66_5",  "mV1_66_11", "mV1_67_1",  "mV1_72_1",
    "m1_72_2",     "mV2_RH_73_18", "mV2_Vio_1", "mV_75_Pi",  "mV2_Vio_2", "mV2_RH_74_3",
    "mV2_RH_75_1", "mV2_RH_76_1",  "mV3_76_3",  "mV3_79_2",  "mV6",
};

// Items of the tone-stack selector (TS_Type), in index order.
inline constexpr std::array<std::string_view, 20> kToneStackNames = {
    "t2022",  "t2222",  "t2727",    "t3333",    "t3333a",   "t3333b",     "t3922",
    "t3922a", "t3939",  "tFlat",    "tScoop",   "tHump",    "tSymmetric", "tTreble",
    "tBass1", "tBass2", "tMidCut1", "tMidCut2", "tParaMid", "tBypass",
};

inline constexpr std::array<const char*, 16> kQuarnelPresetNames = {
    "Factory Preset", "Blues Crunch", "British Blues", "AmeriBlues", "Chordy",
    "Kleen Crunch",   "OD",           "OD More",       "Crunch 2",   "Warm",
    "Clipper",        "Boost",        "AmeriRock",     "Fuse This",  "British Punk",
    "Hard Rock",
};

namespace quarnel_detail
{

template <std::size_t N>
constexpr std::size_t joinedLength(const std::array<std::string_view, N>& items)
{
    std::size_t length = N - 1; // the commas
    for (std::string_view item : items)
        length += item.size();
    return length;
}

// The items joined with commas, NUL-terminated, built at compile time so the
// item names exist in one place only.
template <std::size_t Length, std::size_t N>
constexpr std::array<char, Length + 1> joinItems(const std::array<std::string_view, N>& items)
{
    std::array<char, Length + 1> text{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < N; ++i)
    {
        if (i > 0)
            text[at++] = ',';
        for (char c : items[i])
            text[at++] = c;
    }
    return text;
}

inline constexpr auto kCircuitModelText =
    joinItems<joinedLength(kCircuitModelNames)>(kCircuitModelNames);
inline constexpr auto kToneStackText = joinItems<joinedLength(kToneStackNames)>(kToneStackNames);

} // namespace quarnel_detail

// The item lists as stored in the controls' descriptors.
inline constexpr const char* kCircuitModelList = quarnel_detail::kCircuitModelText.data();
inline constexpr const char* kToneStackList = quarnel_detail::kToneStackText.data();
