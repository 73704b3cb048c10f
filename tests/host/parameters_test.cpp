// SPDX-License-Identifier: GPL-3.0-or-later
// The controller side as a host sees it: the parameter list, units and the
// program list, a program change, and the MIDI controller mapping.
#include "testhost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace testhost;

namespace
{

// One row of what the host should read at a given index; rows that give no units leave that field
// at its default.
struct ExpectedParameter
{
    ParamID id;
    const char* title;
    int32 stepCount;
    int32 flags;
    const char* units = "";
};

constexpr int32 kAutomate = ParameterInfo::kCanAutomate;
constexpr int32 kList = ParameterInfo::kCanAutomate | ParameterInfo::kIsList;

// Rows are in index order, since getParameterInfo is checked by position: controls 0 to 23, then
// the fixed parameters, then Quality and the preset selector. The preset selector's 15 steps give
// 16 programs, the count the program list reports.
const ExpectedParameter kParameters[] = {
    {0, "Gain", 0, kAutomate},
    {1, "Push1", 0, kAutomate},
    {2, "Push2", 0, kAutomate},
    {3, "Push3", 0, kAutomate},
    {4, "Push4", 0, kAutomate},
    {5, "Volume", 0, kAutomate},
    {6, "Mids", 0, kAutomate},
    {7, "SlopeShift", 0, kAutomate},
    {8, "Trim", 0, kAutomate},
    {9, "GuitarType", 1, kList},
    {10, "GainfilterType", 1, kList},
    {11, "GS_Model", 16, kList},
    {12, "VS_Model", 16, kList},
    {13, "StereoMono", 1, kList},
    {14, "LeftRight", 1, kList},
    {15, "Circuit", 16, kList},
    {16, "ISD_Model", 16, kList},
    {17, "IN_Model", 16, kList},
    {18, "TS_Type", 19, kList},
    {19, "Boost", 0, kAutomate},
    {20, "NG2_Attack", 0, kAutomate, "msec"},
    {21, "NG2_Release", 0, kAutomate, "msec"},
    {22, "NG2_Threshold", 0, kAutomate, "dB"},
    {23, "Plus", 1, kList},
    {0x8005, "VectorJoystick X", 0, kAutomate},
    {0x8006, "VectorJoystick Y", 0, kAutomate},
    {0x8000, "B1", 0, kAutomate},
    {0x8001, "B2", 0, kAutomate},
    {0x8002, "B3", 0, kAutomate},
    {0x808, "Bypass", 0, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass},
    {0x800, "PitchBend", 0, kAutomate},
    {0x802, "MIDI Vol", 0, kAutomate},
    {0x803, "MIDI Pan", 0, kAutomate},
    {0x801, "MIDI Mod Wheel", 0, kAutomate},
    {0x804, "MIDI Expression", 0, kAutomate},
    {0x806, "MIDI Channel Pressure", 0, kAutomate},
    {0x805, "MIDI Sustain Pedal", 0, kAutomate},
    {0x807, "All Notes Off", 0, kAutomate},
    // Added later than the rest, so listed after them.
    {24, "Quality", 2, kList},
    {0x70727374, "Factory Presets", 15, ParameterInfo::kIsProgramChange | ParameterInfo::kIsList},
};

void expectParameterList(Plugin& plugin)
{
    // Forty rows here, so the controller must register exactly forty; a duplicate registration
    // would show up as a larger count.
    constexpr int32 count = sizeof kParameters / sizeof kParameters[0];
    ASSERT_EQ(plugin.controller->getParameterCount(), count);
    for (int32 index = 0; index < count; ++index)
    {
        const ExpectedParameter& expected = kParameters[index];
        ParameterInfo info{};
        ASSERT_EQ(plugin.controller->getParameterInfo(index, info), kResultOk);
        EXPECT_EQ(info.id, expected.id) << index;
        EXPECT_EQ(ascii(info.title), expected.title) << index;
        EXPECT_EQ(info.stepCount, expected.stepCount) << expected.title;
        EXPECT_EQ(info.flags, expected.flags) << expected.title;
        EXPECT_EQ(ascii(info.units), expected.units) << expected.title;
        EXPECT_EQ(info.unitId, 0) << expected.title;
    }
    // Index count is one past the end and -1 is negative; both must fail.
    ParameterInfo info{};
    EXPECT_NE(plugin.controller->getParameterInfo(count, info), kResultOk);
    EXPECT_NE(plugin.controller->getParameterInfo(-1, info), kResultOk);
}

} // namespace

TEST(HostParameters, ListsControlsThenTheFixedParameters)
{
    Plugin plugin;
    ASSERT_NE(plugin.controller, nullptr);
    expectParameterList(plugin);
}

TEST(HostParameters, ShowsValuesAsTheEffectHoldsThem)
{
    Plugin plugin;
    // Defaults: each parameter starts where its control is.
    EXPECT_NEAR(plugin.plain(0), 0.05, 1e-4);   // Gain, volt/octave
    EXPECT_NEAR(plugin.plain(22), -50.0, 1e-4); // NG2_Threshold, linear
    EXPECT_EQ(plugin.controller->getParamNormalized(kJoystickXId), 0.5);
    EXPECT_EQ(plugin.controller->getParamNormalized(kBypassId), 0.0);

    // Gain's normalized value comes from the controller itself, so that case checks only that the
    // text shows the plain value. For list parameters the normalized value picks an entry:
    // GS_Model has 16 steps, so 9/16 is entry 9; the presets' 15 steps make 3/15 program 3, whose
    // name matches the program list.
    const struct
    {
        ParamID id;
        ParamValue normalized;
        const char* text;
    } cases[] = {
        {0, plugin.controller->plainParamToNormalized(0, 0.05), "0.05"},
        {22, 0.4, "-50.00"},
        {20, 1.0, "2000.00"},
        {9, 0.0, "GUITAR"},
        {9, 1.0, "BASS"},
        {23, 1.0, "ON"},
        {18, 1.0, "tBypass"},
        {11, 9.0 / 16.0, "mV_75_Pi"},
        {kPresetsId, 3.0 / 15.0, "AmeriBlues"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plugin.text(c.id, c.normalized), c.text) << "parameter " << c.id;

    // A typed value comes back on the same taper.
    ParamValue normalized = -1.0;
    // The call takes a non-const TChar pointer, hence the cast; normalized starts at -1 so a call
    // that left it untouched would fail the check below.
    ASSERT_EQ(plugin.controller->getParamValueByString(0, const_cast<TChar*>(u"0.5"), normalized),
              kResultOk);
    // Converted back to plain, the typed 0.5 must come back within 1e-3, so parsing and display
    // use the same taper.
    EXPECT_NEAR(plugin.controller->normalizedParamToPlain(0, normalized), 0.5, 1e-3);
}

TEST(HostParameters, UnitsAndTheFactoryPresetList)
{
    Plugin plugin;
    ASSERT_NE(plugin.units, nullptr);
    // Two units: the root, id 1 under parent 0 and without programs, and the presets unit, id 0
    // without a parent, owning the program list whose id is the preset parameter's id.
    ASSERT_EQ(plugin.units->getUnitCount(), 2);
    UnitInfo unit{};
    ASSERT_EQ(plugin.units->getUnitInfo(0, unit), kResultOk);
    EXPECT_EQ(ascii(unit.name), "RootUnit");
    EXPECT_EQ(unit.id, 1);
    EXPECT_EQ(unit.parentUnitId, 0);
    EXPECT_EQ(unit.programListId, kNoProgramListId);
    ASSERT_EQ(plugin.units->getUnitInfo(1, unit), kResultOk);
    EXPECT_EQ(ascii(unit.name), "PresetsUnit");
    EXPECT_EQ(unit.id, 0);
    EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
    EXPECT_EQ(unit.programListId, static_cast<ProgramListID>(kPresetsId));
    EXPECT_EQ(plugin.units->getUnitInfo(2, unit), kResultFalse);

    ASSERT_EQ(plugin.units->getProgramListCount(), 1);
    ProgramListInfo list{};
    ASSERT_EQ(plugin.units->getProgramListInfo(0, list), kResultOk);
    EXPECT_EQ(list.id, static_cast<ProgramListID>(kPresetsId));
    EXPECT_EQ(ascii(list.name), "Presets");
    EXPECT_EQ(list.programCount, 16);
    EXPECT_EQ(plugin.units->getProgramListInfo(1, list), kResultFalse);

    // One buffer is reused for each name; indices -1 and 16 fall just outside 0..15, list 1234
    // does not exist, and the "name" attribute query is not answered.
    String128 name{};
    const struct
    {
        int32 program;
        const char* name;
    } programs[] = {{0, "Factory Preset"}, {3, "AmeriBlues"}, {15, "Hard Rock"}};
    for (const auto& p : programs)
    {
        ASSERT_EQ(plugin.units->getProgramName(kPresetsId, p.program, name), kResultOk);
        EXPECT_EQ(ascii(name), p.name);
    }
    for (int32 outside : {-1, 16})
        EXPECT_EQ(plugin.units->getProgramName(kPresetsId, outside, name), kResultFalse);
    EXPECT_EQ(plugin.units->getProgramName(1234, 0, name), kResultFalse);
    EXPECT_EQ(plugin.units->getProgramInfo(kPresetsId, 0, "name", name), kResultFalse);
}

TEST(HostParameters, ReinitializingRegistersEverythingOnce)
{
    Plugin plugin;
    // A second initialize without terminate is refused and changes nothing.
    EXPECT_NE(plugin.component->initialize(&plugin.host), kResultOk);
    EXPECT_EQ(plugin.units->getUnitCount(), 2);
    // Comparing the whole list again catches a second registration, which would raise the count
    // above forty.
    expectParameterList(plugin);

    // After terminate the controller lists no parameters; initializing again must rebuild the same
    // list and the same two units, not add to what was there.
    ASSERT_EQ(plugin.component->terminate(), kResultOk);
    EXPECT_EQ(plugin.controller->getParameterCount(), 0);
    ASSERT_EQ(plugin.component->initialize(&plugin.host), kResultOk);
    plugin.controller->setComponentHandler(&plugin.handler);
    EXPECT_EQ(plugin.units->getUnitCount(), 2);
    expectParameterList(plugin);
}

TEST(HostParameters, ProgramChangeAppliesThePresetEverywhere)
{
    Plugin plugin;
    plugin.activate();
    // Preset 3, "AmeriBlues".
    ASSERT_EQ(plugin.controller->setParamNormalized(kPresetsId, 3.0 / 15.0), kResultOk);
    EXPECT_EQ(plugin.handler.restarts, std::vector<int32>{kParamValuesChanged});

    const struct
    {
        ParamID id;
        double value;
    } preset3[] = {{0, 0.297621}, {5, 0.243457}, {6, 0.5099}, {7, 0.959236},
                   {10, 1.0},     {18, 11.0},    {19, 0.3},   {22, -70.0}};
    // The state is read once after the change; each control sits at byte 8 + 4 * id, so
    // NG2_Threshold (22) is at 96. GainfilterType (10) and TS_Type (18) are read as whole numbers,
    // the rest as floats.
    const std::vector<char> state = plugin.state();
    for (const auto& p : preset3)
    {
        // The host's parameter and the effect agree on the preset's value.
        EXPECT_NEAR(plugin.plain(p.id), p.value, 5e-4 * std::max(1.0, std::fabs(p.value)))
            << "parameter " << p.id;
        const size_t offset = 8 + 4 * p.id;
        const double effectValue =
            (p.id == 10 || p.id == 18) ? stateUint(state, offset) : stateFloat(state, offset);
        // Tolerances scale with the value's size: for -70 the host side allows 0.035 and the state
        // 0.0007, while values under 1 get a flat 5e-4 and 1e-5.
        EXPECT_NEAR(effectValue, p.value, 1e-5 * std::max(1.0, std::fabs(p.value)))
            << "control " << p.id;
    }
    // The factory presets keep the joystick centred.
    EXPECT_EQ(plugin.controller->getParamNormalized(kJoystickXId), 0.5);
    EXPECT_EQ(plugin.controller->getParamNormalized(kJoystickYId), 0.5);

    // The effect sounds after the change.
    const Audio out = plugin.process(noise(2, 512));
    // Every sample of the two processed channels must be finite after the preset switch.
    for (const auto& channel : out)
        for (float x : channel)
            ASSERT_TRUE(std::isfinite(x));
}

TEST(HostParameters, MapsMidiControllersToTheirParameters)
{
    Plugin plugin;
    ASSERT_NE(plugin.midiMapping, nullptr);
    const struct
    {
        CtrlNumber controller;
        ParamID id;
    } mapped[] = {{kCtrlModWheel, 0x801},   {kCtrlVolume, 0x802},       {kCtrlPan, 0x803},
                  {kCtrlExpression, 0x804}, {kCtrlSustainOnOff, 0x805}, {kCtrlAllNotesOff, 0x807},
                  {kAfterTouch, 0x806},     {kPitchBend, 0x800}};
    // Each controller is asked on bus 0 and channel 3 and must map to its fixed parameter.
    for (const auto& m : mapped)
    {
        ParamID id = 0;
        EXPECT_EQ(plugin.midiMapping->getMidiControllerAssignment(0, 3, m.controller, id),
                  kResultOk);
        EXPECT_EQ(id, m.id) << "controller " << m.controller;
    }
    // Controller 2 has no mapping: the call fails and clears the id to 0. On bus 1, past the
    // single event input, it fails too but leaves the id at 99, so the two failures differ in what
    // they write.
    ParamID id = 99;
    EXPECT_EQ(plugin.midiMapping->getMidiControllerAssignment(0, 0, 2, id), kResultFalse);
    EXPECT_EQ(id, 0u);
    id = 99;
    EXPECT_EQ(plugin.midiMapping->getMidiControllerAssignment(1, 0, kCtrlVolume, id), kResultFalse);
    EXPECT_EQ(id, 99u);
}
