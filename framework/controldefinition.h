// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/controldescriptor.h"

#include <array>
#include <cstdint>

// How the host parameter maps its normalized value to the plain range.
enum class ControlTaper
{
    Linear,
    Log,
    VoltOctave,
};

// One row of an effect's control table: what CPlugIn::registerControl turns
// into a descriptor. Exactly one variable pointer, matching valueType, is set.
struct ControlDefinition
{
    uint32_t controlId = 0;
    const char* name = "";
    const char* variableName = "";
    int32_t valueType = NoValue;
    float minValue = 0.0f;
    float maxValue = 0.0f;
    float defaultValue = 0.0f;
    const char* units = "";
    ControlTaper taper = ControlTaper::Linear;
    // Comma-separated item names of an EnumValue control.
    const char* enumList = "";
    int32_t* intVariable = nullptr;
    float* floatVariable = nullptr;
    double* doubleVariable = nullptr;
    uint32_t* enumVariable = nullptr;
    // Plain value in each factory preset; preset 0 carries the default.
    std::array<double, kPresetCount> presetValues{};
};
