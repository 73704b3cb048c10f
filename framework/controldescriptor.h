// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class IParamUpdateQueue;

// Kinds of control.
enum ControlKind : int32_t
{
    UserControl = 100,
    MeterControl = 103,
};

// Host registration treats the user kinds of older effects (102, 104, 106)
// like UserControl.
inline bool isUserControlKind(int32_t kind)
{
    return kind == UserControl || kind == 102 || kind == 104 || kind == 106;
}

// Which of the descriptor's variable pointers is live.
enum ControlValueType : int32_t
{
    IntValue = 0,
    FloatValue = 1,
    DoubleValue = 2,
    EnumValue = 3,
    NoValue = 4,
};

// Meter detection modes, read by the meter view.
enum MeterDetectMode : int32_t
{
    MeterPeak = 0,
    MeterMeanSquare = 1,
    MeterRms = 2,
};

inline constexpr int kControlTextSize = 1024;
inline constexpr int kPresetCount = 16;

// Describes one user-facing value of an effect (knob, switch, menu or meter).
// The descriptor never owns the variable it controls: that is a member of the
// effect, reached through the typed pointer that `valueType` selects.
//
// The five text pointers normally point at the descriptor's own buffers. A
// temporary being filled in may point them at constant strings; copying a
// descriptor always stores the texts in the copy's own buffers (cut to
// kControlTextSize - 1 characters), so a copy never shares text with its source.
//
// The fields sit in a plain base record so that a copy is a member-wise copy
// followed by taking the texts over. Fields marked "carried" are copied with the record and read by
// nobody; they keep the record complete for effects that may use them.
struct ControlFields
{
    int32_t kind = 0;
    uint32_t controlId = 0;
    int32_t meterDetectMode = MeterRms;
    float minValue = 0.0f;
    float maxValue = 0.0f;
    int32_t valueType = NoValue;
    int32_t carriedInt1 = 0;
    float defaultValue = 0.0f;
    int32_t carriedInt2 = 0;
    int32_t carriedInt3 = 0;

    // Single-precision one-pole smoother: s = target * (1 - a) + s * a.
    float smoothTarget = 0.0f;
    float smoothCoef = 0.0f;
    float smoothCoefRest = 0.0f;
    float smoothState = 0.0f;
    float smoothLast = 0.0f;
    // The same smoother in double precision, used for DoubleValue controls.
    double smoothCoefD = 0.0;
    double smoothCoefRestD = 0.0;
    double smoothStateD = 0.0;
    double smoothLastD = 0.0;
    float smoothTimeMs = 100.0f;
    bool smoothEnabled = false;

    // Only the two joystick axes of the effect base use these.
    float joystickValue = 0.0f;
    bool joystickRotate = false;

    int32_t* intVariable = nullptr;
    float* floatVariable = nullptr;
    double* doubleVariable = nullptr;
    uint32_t* enumVariable = nullptr;
    float* meterSource = nullptr;

    const char* name = nullptr;
    const char* units = nullptr;
    const char* variableName = nullptr;
    // Comma-separated item names of an EnumValue control.
    const char* enumList = nullptr;
    const char* extraText = nullptr;

    char nameBuffer[kControlTextSize] = {};
    char unitsBuffer[kControlTextSize] = {};
    char variableNameBuffer[kControlTextSize] = {};
    char extraTextBuffer[kControlTextSize] = {};
    char enumListBuffer[kControlTextSize] = {};

    bool carriedFlag1 = false;
    bool carriedFlag2 = false;
    bool carriedFlag3 = false;
    bool meterDbScale = false;
    bool logTaper = false;
    bool voltOctaveTaper = false;
    uint32_t carriedUint1 = 0;
    float meterAttackMs = 10.0f;
    float meterReleaseMs = 500.0f;
    bool midiEnabled = false;
    uint32_t midiStatus = 176;
    uint32_t midiController = 3;
    uint32_t carriedUint2 = 0;
    int32_t recordIndex = -1;
    int32_t carriedInt4 = -1;

    // A block of 16 int32 pairs; the first member of the ninth pair is the
    // number of decimals the host shows.
    int32_t displayBlockHead[16] = {};
    int32_t displayPrecision = 0;
    int32_t displayBlockTail[15] = {};

    // Plain value of this control in each factory preset; preset 0 carries
    // the defaults.
    double presetValues[kPresetCount] = {};

    int32_t carriedPairs[64] = {};
    int32_t carriedInts[64] = {};

    // The control's sample-accurate automation source for the current block,
    // or null; set by the host integration, read by the effect base.
    IParamUpdateQueue* updateQueue = nullptr;
};

struct ControlDescriptor : ControlFields
{
    ControlDescriptor();
    ControlDescriptor(const ControlDescriptor& other);
    ControlDescriptor& operator=(const ControlDescriptor& other);

    // Copies the five current texts into the own buffers and points the text
    // fields at them. A null text becomes the empty text.
    void storeTexts();

    // Zeroes the float and double smoother coefficients and states.
    void clearSmoother();
};
