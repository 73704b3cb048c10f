// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/viewattributetext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Steinberg::Vst::Duzi2ZAZ3
{

namespace
{

int32_t leadingInt(const char* text)
{
    // strtoll skips leading blanks, stops at the first character that cannot continue the number
    // and gives 0 when none starts the text; larger values clamp, so "99999999999" reads as the
    // int32_t maximum.
    const long long value = std::strtoll(text, nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}

uint32_t leadingId(const char* text)
{
    // Negative ids clamp to 0, so "-5" reads as 0.
    const long long value = std::strtoll(text, nullptr, 10);
    return static_cast<uint32_t>(
        std::clamp<long long>(value, 0, std::numeric_limits<uint32_t>::max()));
}

// Names are written by hand in the description: "inf" or "nan" there would
// only break the meter's frame arithmetic, so they read as 0 like any other
// text that is no number.
double leadingNumber(const std::string& text)
{
    const double value = std::strtod(text.c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

AttributePair parseAttributePair(const std::string& text)
{
    const auto comma = text.find(',');
    if (comma == std::string::npos)
        return {};
    // Only the first comma splits the text: "1,2,3" gives x 1 and y 2, since strtoll stops at the
    // second comma.
    return {leadingInt(text.substr(0, comma).c_str()), leadingInt(text.c_str() + comma + 1)};
}

int32_t parseAttributeInt(const std::string& text)
{
    return leadingInt(text.c_str());
}

AnalogMeterFrames parseAnalogMeterFrames(const std::string& name)
{
    AnalogMeterFrames frames;
    const auto h = name.find("_H");
    const auto z = name.find("_Z");
    if (h != std::string::npos)
    {
        // A "_Z" before "_H" does not bound the height, and the rest of the name is read instead.
        // For "meter_H40.5_Z3", h is 5 and z is 11, so the height text starts at 7 with length 4,
        // which is "40.5", and restFrame is 3.
        const auto end = z != std::string::npos && z > h ? z : std::string::npos;
        frames.frameHeight =
            leadingNumber(name.substr(h + 2, end == std::string::npos ? end : end - h - 2));
    }
    if (z != std::string::npos)
        frames.restFrame = leadingNumber(name.substr(z + 2));
    return frames;
}

std::optional<PadParameterIds> parsePadParameterIds(const std::string& name)
{
    const auto x = name.find("_X");
    const auto y = name.find("_Y");
    // find takes the first "_X" and "_Y". For "pad_X12_Y34", x is 3 and y is 7, so the x text is
    // substr(5, 2), which is "12", and y reads 34.
    if (x == std::string::npos || y == std::string::npos || y < x)
        return std::nullopt;
    return PadParameterIds{leadingId(name.substr(x + 2, y - x - 2).c_str()),
                           leadingId(name.c_str() + y + 2)};
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
