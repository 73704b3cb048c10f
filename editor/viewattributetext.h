// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Readers of the texts the custom view factory takes its numbers from: the
// attribute pairs of a view element and the numbers encoded in custom-view
// and sub-controller names.
namespace Steinberg::Vst::Duzi2ZAZ3
{

struct AttributePair
{
    int32_t x = 0;
    int32_t y = 0;
};

// "x, y": the integers before and after the first comma, each allowed
// leading blanks; text that is not a number reads as 0, and so does the
// whole pair when it has no comma.
AttributePair parseAttributePair(const std::string& text);

// An integer attribute such as "frame-width": leading blanks allowed, 0 when
// the text does not start with a number.
int32_t parseAttributeInt(const std::string& text);

// Frame layout of an analog meter, encoded in its custom-view name as
// "..._H<frame height>_Z<rest frame>".
struct AnalogMeterFrames
{
    double frameHeight = 0.0;
    double restFrame = 0.0;
};

// Reads the numbers after "_H" (up to "_Z") and after "_Z"; a missing marker
// or text that is not a number gives 0 for that number.
AnalogMeterFrames parseAnalogMeterFrames(const std::string& name);

// The parameter ids of a pad sub-controller named "..._X<x id>_Y<y id>".
struct PadParameterIds
{
    uint32_t x = 0;
    uint32_t y = 0;
};

// Empty when "_X" or "_Y" is missing or "_Y" comes first.
std::optional<PadParameterIds> parsePadParameterIds(const std::string& name);

} // namespace Steinberg::Vst::Duzi2ZAZ3
