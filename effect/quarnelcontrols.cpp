// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/quarnel.h"

#include <array>
#include <type_traits>

namespace
{

using Presets = std::array<double, kPresetCount>;

// Float controls carry this item list; nothing reads it.
constexpr const char* kNoItems = "SEL1,SEL2,SEL3";

// Builds the preset columns of a control that every preset leaves at one value; for example,
// allPresets(0.7) gives a 0.7 in each of the kPresetCount columns.
constexpr Presets allPresets(double value)
{
    Presets presets{};
    presets.fill(value);
    return presets;
}

// Binds a descriptor to one of the effect's float members through its address, so the control
// reads and writes that member directly, and the descriptor is only good while this CQuarnel
// lives.
ControlDefinition floatControl(uint32_t id, const char* name, const char* variableName,
                               float* variable, float minValue, float maxValue, float defaultValue,
                               const char* units, ControlTaper taper, const Presets& presets)
{
    // Fields not set below keep ControlDefinition's own initial values.
    ControlDefinition definition;
    definition.controlId = id;
    definition.name = name;
    definition.variableName = variableName;
    definition.valueType = FloatValue;
    definition.floatVariable = variable;
    definition.minValue = minValue;
    definition.maxValue = maxValue;
    definition.defaultValue = defaultValue;
    definition.units = units;
    definition.taper = taper;
    definition.enumList = kNoItems;
    definition.presetValues = presets;
    return definition;
}

// Item selectors run from 0 to their last item and default to item 0.
ControlDefinition enumControl(uint32_t id, const char* name, const char* variableName,
                              uint32_t* variable, float lastItem, const char* items,
                              const Presets& presets)
{
    // Only the fields below are set. minValue, defaultValue, units and taper keep
    // ControlDefinition's initial values.
    ControlDefinition definition;
    definition.controlId = id;
    definition.name = name;
    definition.variableName = variableName;
    definition.valueType = EnumValue;
    definition.enumVariable = variable;
    // The last item is an index, not a count. For example, GSModel passes 16 for the 17 entries of
    // kCircuitModelNames, and TSType passes 19 for the 20 tone stacks.
    definition.maxValue = lastItem;
    definition.enumList = items;
    definition.presetValues = presets;
    return definition;
}

} // namespace

bool CQuarnel::buildControls()
{
    // A control list that already has entries means this work was done, so returning early keeps a
    // second call from registering every row again.
    if (!controlList.empty())
        return true;

    using namespace QuarnelControl;
    constexpr auto Linear = ControlTaper::Linear;
    constexpr auto VoltOctave = ControlTaper::VoltOctave;

    // One row per control, in id order. The preset columns run from
    // "Factory Preset" (0, the defaults) to "Hard Rock" (15).
    const ControlDefinition controls[] = {
        floatControl(Gain, "Gain", "m_fGain", &m_fGain, 0.002f, 1.0f, 0.05f, "", VoltOctave,
                     {0.05, 0.251574, 0.608164, 0.297621, 0.083248, 0.04472, 0.094263, 0.33702,
                      0.239445, 0.307016, 0.432105, 0.043352, 0.627359, 0.999945, 0.999945,
                      0.999945}),
        floatControl(Push1, "Push1", "m_fPush1", &m_fPush1, 0.5f, 1.5f, 0.7f, "", Linear,
                     allPresets(0.7)),
        floatControl(Push2, "Push2", "m_fPush2", &m_fPush2, 0.5f, 1.5f, 0.7f, "", Linear,
                     allPresets(0.7)),
        floatControl(Push3, "Push3", "m_fPush3", &m_fPush3, 0.5f, 1.5f, 0.8f, "", Linear,
                     allPresets(0.8)),
        floatControl(Push4, "Push4", "m_fPush4", &m_fPush4, 0.5f, 1.5f, 0.8f, "", Linear,
                     allPresets(0.8)),
        floatControl(Volume, "Volume", "m_fVolume", &m_fVolume, 0.01f, 2.0f, 0.25f, "", VoltOctave,
                     {0.25, 0.230869, 0.243425, 0.243457, 0.23708, 0.511128, 0.218967, 0.186765,
                      0.237063, 0.213242, 0.139565, 0.38187, 0.213188, 0.107062, 0.213198,
                      0.167976}),
        floatControl(Mids, "Mids", "m_fMids", &m_fMids, 0.01f, 1.0f, 0.5f, "", Linear,
                     {0.5, 0.5446, 0.32675, 0.5099, 0.7871, 1.0, 0.13375, 0.2674, 0.7327, 0.07435,
                      0.50995, 0.72775, 1.0, 0.19315, 0.37135, 0.2971}),
        // "Boost" stores 4.000061, just above the range; applying a preset
        // limits it to 4.
        floatControl(SlopeShift, "SlopeShift", "m_fSlopeShift", &m_fSlopeShift, 0.25f, 4.0f, 1.0f,
                     "", VoltOctave,
                     {1.0, 1.0, 0.959236, 0.959236, 1.000015, 1.000015, 0.986221, 0.94603, 0.933006,
                      0.316433, 1.000015, 4.000061, 0.25, 0.25, 1.042435, 0.920151}),
        floatControl(Trim, "Trim", "m_fTrim", &m_fTrim, 0.25f, 4.0f, 1.0f, "", VoltOctave,
                     {1.0, 1.0, 1.0, 1.0, 1.000015, 1.000015, 1.000015, 1.000015, 1.000015,
                      1.000015, 1.000015, 1.000015, 1.000015, 1.000015, 1.000015, 1.028}),
        enumControl(GuitarType, "GuitarType", "m_uGuitarType", &m_uGuitarType, 1, "GUITAR,BASS",
                    allPresets(0)),
        enumControl(GainfilterType, "GainfilterType", "m_uGainfilterType", &m_uGainfilterType, 1,
                    "NORMAL,LOWCUT", {0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0, 0, 0, 1, 1}),
        enumControl(GSModel, "GS_Model", "m_uGSModel", &m_uGSModel, 16, kCircuitModelList,
                    allPresets(0)),
        enumControl(VSModel, "VS_Model", "m_uVSModel", &m_uVSModel, 16, kCircuitModelList,
                    allPresets(0)),
        enumControl(StereoMono, "StereoMono", "m_uStereoMono", &m_uStereoMono, 1, "Stereo,Mono",
                    allPresets(0)),
        enumControl(LeftRight, "LeftRight", "m_uLeftRight", &m_uLeftRight, 1, "Left,Right",
                    allPresets(0)),
        enumControl(Circuit, "Circuit", "m_uCircuit", &m_uCircuit, 16, kCircuitModelList,
                    allPresets(0)),
        enumControl(ISDModel, "ISD_Model", "m_uISDModel", &m_uISDModel, 16, kCircuitModelList,
                    allPresets(0)),
        enumControl(INModel, "IN_Model", "m_uINModel", &m_uINModel, 16, kCircuitModelList,
                    allPresets(0)),
        enumControl(TSType, "TS_Type", "m_uTSType", &m_uTSType, 19, kToneStackList,
                    {0, 9, 11, 11, 9, 9, 5, 5, 0, 9, 8, 11, 1, 11, 8, 11}),
        floatControl(
            Boost, "Boost", "m_fBoost", &m_fBoost, 0.0f, 1.0f, 0.0f, "", Linear,
            {0, 0.3, 0.52, 0.3, 0, 0, 0.295, 0.68, 0.32, 0, 0.5, 1.0, 0.27, 0.51, 0.18, 1.0}),
        floatControl(NG2Attack, "NG2_Attack", "m_fAttackMsec", &m_fAttackMsec, 1.0f, 2000.0f,
                     350.0f, "msec", Linear, allPresets(350.0)),
        floatControl(NG2Release, "NG2_Release", "m_fReleaseMsec", &m_fReleaseMsec, 1.0f, 500.0f,
                     25.0f, "msec", Linear, allPresets(25.0)),
        floatControl(
            NG2Threshold, "NG2_Threshold", "m_fNG2Threshold", &m_fNG2Threshold, -70.0f, -20.0f,
            -50.0f, "dB", Linear,
            {-50, -70, -50, -70, -70, -70, -70, -50, -70, -50, -70, -70, -50, -50, -50, -50}),
        enumControl(Plus, "Plus", "m_uPlus", &m_uPlus, 1, "OFF,ON",
                    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}),
        // How much work goes into clean highs, not part of a sound: presets
        // leave it alone.
        enumControl(Quality, "Quality", "m_uQuality", &m_uQuality, 2, "Standard,High,Ultra",
                    allPresets(0)),
    };
    // Only the row count is checked, not the order. With 25 rows, kQuarnelControlCount must be 25,
    // so adding an id without a row, or a row without an id, stops the build.
    static_assert(std::extent_v<decltype(controls)> == kQuarnelControlCount);

    // Rows are registered in table order, so the table must stay in id order for each id to match
    // its list position.
    for (const ControlDefinition& control : controls)
        registerControl(control);

    // Quality (id 24) and any later id are stored after the joystick in the saved state.
    // writeComponentState and readComponentState treat every position from this one on as
    // appended, and ids 0 to 23 stay in the main list.
    firstAppendedControl = Quality;
    pluginName = "Quarnel";
    useEditor = true;
    editorKnobMode = 2; // linear
    outputOnly = false;
    forwardAllMidi = false;
    processWholeBuffers = false;
    usesAuxInput = 0;
    sampleAccurateControls = 0;
    updateGranularity = 1;
    infiniteTail = 0;
    // The circuit filters answer without delay: the output is in time.
    latencySamples = 0.0f;
    tailTimeMs = 500.0f;
    buttonLabels[0] = "B1";
    buttonLabels[1] = "B2";
    buttonLabels[2] = "B3";
    // The names follow the preset columns. For example, column 15 is "Hard Rock", the only column
    // where Plus is 1.
    for (int preset = 0; preset < kPresetCount; ++preset)
        presetNames[preset] = kQuarnelPresetNames[static_cast<size_t>(preset)];
    initJoystickAxes();

    // This runs only once the list is complete, so it sees every registered control.
    buildControlMap();
    return true;
}
