// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/quarnel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Splits on commas; a trailing comma adds no empty item, but leading or doubled commas do, so
// those would change the counts checked below.
std::vector<std::string> splitItems(const char* list)
{
    std::vector<std::string> items;
    std::stringstream stream(list);
    for (std::string item; std::getline(stream, item, ',');)
        items.push_back(item);
    return items;
}

// Applies a factory preset the way the host integration does: every control
// set from its preset value mapped to 0..1.
void applyPreset(CQuarnel& effect, int preset)
{
    // Maps each preset value into 0..1 as (value - min) / (max - min); a preset above the range,
    // like SlopeShift in preset 11, maps above 1.
    for (uint32_t i = 0; i < effect.getControlCount(); ++i)
    {
        const ControlDescriptor& d = *effect.getControl(static_cast<int32_t>(i));
        const double normalized = (d.presetValues[preset] - d.minValue) / (d.maxValue - d.minValue);
        effect.setNormalized(static_cast<int32_t>(i), static_cast<float>(normalized), false);
    }
}

} // namespace

// Checks that ids and record indices equal positions, that names are unique, and that no two
// controls share a variable, float and enum alike, since all pointers go into one set.
TEST(QuarnelControls, TwentyFourConsistentControlsWhoseIdsAreTheirPositions)
{
    CQuarnel effect;
    ASSERT_EQ(effect.getControlCount(), static_cast<uint32_t>(kQuarnelControlCount));
    EXPECT_EQ(effect.getControlList().count(), kQuarnelControlCount);

    std::set<const void*> variables;
    std::set<std::string> names;
    for (int32_t i = 0; i < kQuarnelControlCount; ++i)
    {
        const ControlDescriptor& d = *effect.getControl(i);
        SCOPED_TRACE(d.name);
        EXPECT_EQ(d.controlId, static_cast<uint32_t>(i));
        EXPECT_EQ(d.recordIndex, i);
        EXPECT_EQ(d.kind, UserControl);
        EXPECT_EQ(d.displayPrecision, 2);
        EXPECT_FALSE(d.smoothEnabled);
        EXPECT_FALSE(d.midiEnabled);
        EXPECT_FALSE(d.logTaper);
        EXPECT_TRUE(names.insert(d.name).second) << "duplicate name";

        // Every control starts at its default, which preset 0 carries too.
        EXPECT_EQ(effect.getControlValue(i), d.defaultValue);
        EXPECT_EQ(static_cast<float>(d.presetValues[0]), d.defaultValue);

        if (d.valueType == EnumValue)
        {
            ASSERT_NE(d.enumVariable, nullptr);
            EXPECT_EQ(d.floatVariable, nullptr);
            EXPECT_TRUE(variables.insert(d.enumVariable).second) << "shared variable";
            EXPECT_EQ(d.minValue, 0.0f);
            // One item per selectable value.
            EXPECT_EQ(splitItems(d.enumList).size(), static_cast<size_t>(d.maxValue) + 1);
            EXPECT_FALSE(d.voltOctaveTaper);
            for (double value : d.presetValues)
            {
                // Enum presets must be whole numbers no greater than maxValue.
                EXPECT_EQ(value, std::floor(value));
                EXPECT_LE(value, d.maxValue);
            }
        }
        else
        {
            ASSERT_EQ(d.valueType, FloatValue);
            ASSERT_NE(d.floatVariable, nullptr);
            EXPECT_TRUE(variables.insert(d.floatVariable).second) << "shared variable";
            EXPECT_STREQ(d.enumList, "SEL1,SEL2,SEL3");
            EXPECT_LT(d.minValue, d.maxValue);
        }
    }
}

// Each model list must have as many items as its names array; item 11 of the tone-stack list is
// the one preset 15 selects.
TEST(QuarnelControls, SelectorsCarryTheSharedItemLists)
{
    CQuarnel effect;
    using namespace QuarnelControl;
    for (uint32_t id : {GSModel, VSModel, Circuit, ISDModel, INModel})
        EXPECT_STREQ(effect.getControl(static_cast<int32_t>(id))->enumList, kCircuitModelList);
    EXPECT_STREQ(effect.getControl(TSType)->enumList, kToneStackList);

    const auto models = splitItems(kCircuitModelList);
    ASSERT_EQ(models.size(), kCircuitModelNames.size());
    EXPECT_EQ(models.front(), "mQRNL");
    EXPECT_EQ(models.back(), "mV6");
    const auto stacks = splitItems(kToneStackList);
    ASSERT_EQ(stacks.size(), kToneStackNames.size());
    EXPECT_EQ(stacks[11], "tHump");
    EXPECT_EQ(stacks.back(), "tBypass");

    EXPECT_STREQ(effect.getControl(GuitarType)->enumList, "GUITAR,BASS");
    EXPECT_STREQ(effect.getControl(Plus)->enumList, "OFF,ON");
}

TEST(QuarnelControls, HostFacingDescriptionOfNoiseGateAttackAndTapers)
{
    CQuarnel effect;
    const ControlDescriptor& attack = *effect.getControl(QuarnelControl::NG2Attack);
    EXPECT_STREQ(attack.name, "NG2_Attack");
    EXPECT_STREQ(attack.variableName, "m_fAttackMsec");
    EXPECT_STREQ(attack.units, "msec");
    EXPECT_EQ(attack.minValue, 1.0f);
    EXPECT_EQ(attack.maxValue, 2000.0f);
    EXPECT_EQ(attack.defaultValue, 350.0f);
    EXPECT_STREQ(effect.getControl(QuarnelControl::NG2Threshold)->units, "dB");

    std::set<uint32_t> voltOctave;
    for (int32_t i = 0; i < kQuarnelControlCount; ++i)
        if (effect.getControl(i)->voltOctaveTaper)
            voltOctave.insert(static_cast<uint32_t>(i));
    using namespace QuarnelControl;
    // Exactly these four controls use the volt-per-octave taper.
    EXPECT_EQ(voltOctave, (std::set<uint32_t>{Gain, Volume, SlopeShift, Trim}));
}

// Preset 15 sets the listed values, preset 11 shows an out-of-range value clamped to the top of
// the range, and preset 0 must bring every control back to its default within a tolerance of 1e-6
// scaled by the value's magnitude, at least 1, since the normalized round trip is done in float.
TEST(QuarnelControls, PresetFifteenThenPresetZeroRestoresTheDefaults)
{
    CQuarnel effect;
    using namespace QuarnelControl;

    applyPreset(effect, 15);
    EXPECT_EQ(effect.getControlValue(Plus), 1.0f);
    EXPECT_EQ(effect.getControlValue(TSType), 11.0f);
    EXPECT_EQ(kToneStackNames[11], "tHump");
    EXPECT_EQ(effect.getControlValue(GainfilterType), 1.0f);
    EXPECT_NEAR(effect.getControlValue(Gain), 0.999945f, 1e-6f);
    EXPECT_NEAR(effect.getControlValue(Trim), 1.028f, 1e-6f);
    EXPECT_NEAR(effect.getControlValue(Boost), 1.0f, 1e-6f);

    // "Boost" stores a SlopeShift just above the range; it lands on the top.
    applyPreset(effect, 11);
    EXPECT_EQ(effect.getControlValue(SlopeShift), 4.0f);

    applyPreset(effect, 0);
    for (int32_t i = 0; i < kQuarnelControlCount; ++i)
    {
        const float expected = effect.getControl(i)->defaultValue;
        EXPECT_NEAR(effect.getControlValue(i), expected,
                    1e-6f * std::max(1.0f, std::fabs(expected)))
            << effect.getControl(i)->name;
    }
}

TEST(QuarnelControls, BuildingAgainChangesNothing)
{
    CQuarnel effect;
    effect.setPlain(QuarnelControl::Mids, 0.9f);
    // Building again must keep the count at 24 and must not reset a value already set.
    EXPECT_TRUE(effect.buildControls());
    EXPECT_EQ(effect.getControlCount(), static_cast<uint32_t>(kQuarnelControlCount));
    EXPECT_EQ(effect.getControlList().count(), kQuarnelControlCount);
    EXPECT_EQ(effect.getControlValue(QuarnelControl::Mids), 0.9f);
}

TEST(QuarnelControls, BaseSettings)
{
    const CQuarnel effect;
    EXPECT_STREQ(effect.pluginName, "Quarnel");
    EXPECT_TRUE(effect.useEditor);
    EXPECT_EQ(effect.editorKnobMode, 2);
    EXPECT_FALSE(effect.outputOnly);
    EXPECT_FALSE(effect.processWholeBuffers);
    EXPECT_EQ(effect.sampleAccurateControls, 0);
    EXPECT_EQ(effect.updateGranularity, 1);
    EXPECT_EQ(effect.latencySamples, 0.0f);
    EXPECT_EQ(effect.tailTimeMs, 500.0f);
    EXPECT_EQ(effect.infiniteTail, 0);
    EXPECT_STREQ(effect.buttonLabels[2], "B3");
    EXPECT_STREQ(effect.presetNames[0], "Factory Preset");
    EXPECT_STREQ(effect.presetNames[15], "Hard Rock");
    for (const char* name : effect.presetNames)
        EXPECT_STRNE(name, "");

    EXPECT_EQ(effect.joystickX.controlId, kJoystickXControlId);
    EXPECT_EQ(effect.joystickY.controlId, kJoystickYControlId);
    // The joystick records sit right after the controls, at indices kQuarnelControlCount and
    // kQuarnelControlCount + 1.
    EXPECT_EQ(effect.joystickX.recordIndex, kQuarnelControlCount);
    EXPECT_EQ(effect.joystickY.recordIndex, kQuarnelControlCount + 1);
    EXPECT_TRUE(effect.joystickX.joystickRotate);
    EXPECT_EQ(effect.joystickX.midiController, 16u);
}
