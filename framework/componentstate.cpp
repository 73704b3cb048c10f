// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/componentstate.h"

#include "framework/plugin.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{

// Written first as a uint64. When reading, any non-zero version means the two joystick floats
// follow the bypass field.
constexpr uint64_t kStateVersion = 1;

// Low and high are taken as the smaller and larger bound, so a descriptor with minValue above
// maxValue still gives std::clamp a valid range. The double clamp comes before the narrowing, so a
// DoubleValue of 1e300 becomes high instead of reaching the float cast. For example, an enum read
// as 3.0 with maxValue 1 becomes 1.
float limitToControl(double value, const ControlDescriptor& control)
{
    const float low = std::min(control.minValue, control.maxValue);
    const float high = std::max(control.minValue, control.maxValue);
    if (std::isnan(value))
        value = control.defaultValue;
    return std::clamp(static_cast<float>(std::clamp<double>(value, low, high)), low, high);
}

// Whole-number entries: the value truncated toward zero, limited to what the
// entry can hold so the conversion is always defined.
int32_t intEntry(float value)
{
    if (std::isnan(value))
        return 0;
    // 2147483520 is 2^31 − 128, the largest float below 2^31, and −2^31 is exact in float. The
    // cast truncates, so −2.9 gives −2.
    return static_cast<int32_t>(std::clamp(value, -2147483648.0f, 2147483520.0f));
}

uint32_t enumEntry(float value)
{
    // The negated test also sends NaN to item 0, along with zero and negatives.
    if (!(value > 0.0f))
        return 0;
    // 4294967040 is 2^32 − 256, the largest float below 2^32. Truncation makes 2.7 item 2.
    return static_cast<uint32_t>(std::min(value, 4294967040.0f));
}

float limitJoystick(float coordinate)
{
    return std::isnan(coordinate) ? 0.0f : std::clamp(coordinate, -1.0f, 1.0f);
}

// Bytes an entry of this value type takes in the stream.
size_t entrySize(const ControlDescriptor& control)
{
    // NoValue and any unknown type take no bytes. readAppendedControls skips such controls, just
    // as writeEntry writes nothing for them.
    switch (control.valueType)
    {
    case IntValue:
    case FloatValue:
    case EnumValue:
        return 4;
    case DoubleValue:
        return 8;
    default:
        return 0;
    }
}

// The value arrives as a float. A DoubleValue is widened from it, and an IntValue or EnumValue
// goes through the truncating limits above.
bool writeEntry(LittleEndianWriter& out, const ControlDescriptor& control, float value)
{
    switch (control.valueType)
    {
    case IntValue:
        return out.writeInt32(intEntry(value));
    case FloatValue:
        return out.writeFloat(value);
    case DoubleValue:
        return out.writeDouble(value);
    case EnumValue:
        return out.writeInt32u(enumEntry(value));
    default:
        return true;
    }
}

// False when the stream ends inside the entry.
bool readEntry(LittleEndianReader& in, const ControlDescriptor& control, double& value)
{
    // Each type is widened to double, which holds every int32, uint32 and float exactly. NoValue
    // consumes nothing and succeeds.
    switch (control.valueType)
    {
    case IntValue:
    {
        int32_t entry = 0;
        if (!in.readInt32(entry))
            return false;
        value = entry;
        return true;
    }
    case FloatValue:
    {
        float entry = 0.0f;
        if (!in.readFloat(entry))
            return false;
        value = entry;
        return true;
    }
    case DoubleValue:
        return in.readDouble(value);
    case EnumValue:
    {
        uint32_t entry = 0;
        if (!in.readInt32u(entry))
            return false;
        value = entry;
        return true;
    }
    default:
        return true;
    }
}

// The little-endian entry in `bytes` (entrySize of them) as a plain value.
double decodeEntry(const unsigned char* bytes, const ControlDescriptor& control)
{
    uint64_t bits = 0;
    // The bytes are taken from last to first, so bytes[0] lands in the low-order byte. For
    // example, 00 00 80 3F gives 0x3F800000, which bit_casts to the float 1.0.
    for (size_t k = entrySize(control); k-- > 0;)
        bits = bits << 8 | bytes[k];
    const uint32_t low = static_cast<uint32_t>(bits);
    switch (control.valueType)
    {
    case IntValue:
        return std::bit_cast<int32_t>(low);
    case FloatValue:
        return std::bit_cast<float>(low);
    case DoubleValue:
        return std::bit_cast<double>(bits);
    default:
        return low;
    }
}

// ---- Trailing fields, after the joystick -------------------------------------
// Each is missing from streams written before it existed. Such a stream ends
// before the field, which then keeps its default; a stream that ends inside
// a field is refused like any other cut stream.

// One entry per appended control, in list order.
bool writeAppendedControls(LittleEndianWriter& out, const CPlugIn& effect)
{
    // Null descriptors and NoValue controls write nothing, and readAppendedControls skips the same
    // positions, so entries stay aligned between writing and reading.
    for (uint32_t position = effect.firstAppendedControl; position < effect.getControlCount();
         ++position)
    {
        const ControlDescriptor* control = effect.getControl(static_cast<int32_t>(position));
        if (control != nullptr &&
            !writeEntry(out, *control, effect.getControlValue(static_cast<int32_t>(position))))
            return false;
    }
    return true;
}

bool readAppendedControls(LittleEndianReader& in, const CPlugIn& effect, ComponentState& state)
{
    // Once the stream ends on an entry boundary, every later appended control takes its default. A
    // stream saved before Quality existed ends after the joystick, so readRaw returns 0 and
    // Quality gets its default. One to size−1 bytes means the stream was cut, which refuses the
    // whole state.
    bool ended = false;
    for (uint32_t position = effect.firstAppendedControl; position < effect.getControlCount();
         ++position)
    {
        const ControlDescriptor* control = effect.getControl(static_cast<int32_t>(position));
        const size_t size = control != nullptr ? entrySize(*control) : 0;
        if (size == 0)
            continue;
        double value = control->defaultValue;
        if (!ended)
        {
            unsigned char bytes[8] = {};
            const size_t got = in.readRaw(bytes, size);
            ended = got == 0;
            if (!ended && got < size)
                return false;
            if (!ended)
                value = decodeEntry(bytes, *control);
        }
        // Positions index the vectors that readComponentState sized to the control count. A
        // defaulted control is still marked present, so applyTo resets it instead of keeping the
        // effect's current value.
        state.values[position] = limitToControl(value, *control);
        state.present[position] = 1;
    }
    return true;
}

// The editor zoom trails the appended controls.
bool readEditorZoom(LittleEndianReader& in, ComponentState& state)
{
    unsigned char bytes[4] = {};
    const size_t got = in.readRaw(bytes, sizeof bytes);
    // An absent zoom leaves state.editorZoom as it was, and a partial one is refused. The value is
    // not limited here.
    if (got == 0)
        return true;
    if (got != sizeof bytes)
        return false;
    const uint32_t bits = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                          uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    state.editorZoom = std::bit_cast<float>(bits);
    return true;
}

} // namespace

void ComponentState::applyTo(CPlugIn& effect) const
{
    // Only positions read from the stream are set. NoValue and null-descriptor positions are left
    // untouched, and so is the joystick when the stream had none.
    for (size_t position = 0; position < values.size(); ++position)
        if (present[position])
            effect.setPlain(static_cast<int32_t>(position), values[position]);
    if (hasJoystick)
    {
        effect.setJoystickX(joystickX, true);
        effect.setJoystickY(joystickY, true);
    }
}

bool writeComponentState(StateSink& sink, const CPlugIn& effect, bool bypass, float editorZoom)
{
    LittleEndianWriter out(sink);
    if (!out.writeInt64u(kStateVersion))
        return false;
    const int32_t count = static_cast<int32_t>(effect.getControlCount());
    for (int32_t position = 0; position < count; ++position)
    {
        const ControlDescriptor* control = effect.getControl(position);
        // Appended controls are skipped here and written after the joystick. readComponentState
        // skips the same positions, so both loops must agree on isAppendedControl.
        if (control == nullptr || effect.isAppendedControl(static_cast<uint32_t>(position)))
            continue;
        if (!writeEntry(out, *control, effect.getControlValue(position)))
            return false;
    }
    // Version 1 always carries the joystick, so both floats are written every time.
    if (!out.writeInt16(bypass ? 1 : 0) || !out.writeFloat(effect.getJoystickX()) ||
        !out.writeFloat(effect.getJoystickY()))
        return false;
    // Short-circuiting means no zoom is written once an appended entry fails.
    return writeAppendedControls(out, effect) && out.writeFloat(editorZoom);
}

bool readComponentState(StateSource& source, const CPlugIn& effect, ComponentState& state)
{
    LittleEndianReader in(source);
    uint64_t version = 0;
    if (!in.readInt64u(version))
        return false;

    const int32_t count = static_cast<int32_t>(effect.getControlCount());
    // Both vectors are reset to the current control count, so a reused state carries no values
    // from an earlier read.
    state.values.assign(static_cast<size_t>(count), 0.0f);
    state.present.assign(static_cast<size_t>(count), 0);
    for (int32_t position = 0; position < count; ++position)
    {
        const ControlDescriptor* control = effect.getControl(position);
        if (control == nullptr || effect.isAppendedControl(static_cast<uint32_t>(position)))
            continue;
        double value = 0.0;
        // NoValue is read before being skipped. readEntry consumes nothing for it, so the continue
        // only keeps it from being marked present.
        if (!readEntry(in, *control, value))
            return false;
        if (control->valueType == NoValue)
            continue;
        state.values[static_cast<size_t>(position)] = limitToControl(value, *control);
        state.present[static_cast<size_t>(position)] = 1;
    }

    int16_t bypass = 0;
    if (!in.readInt16(bypass))
        return false;
    state.bypass = bypass != 0;
    // A version 0 stream has no joystick fields, so hasJoystick stays false and applyTo leaves the
    // joystick alone.
    state.hasJoystick = version != 0;
    if (state.hasJoystick)
    {
        if (!in.readFloat(state.joystickX) || !in.readFloat(state.joystickY))
            return false;
        state.joystickX = limitJoystick(state.joystickX);
        state.joystickY = limitJoystick(state.joystickY);
    }
    // The zoom is only read after every appended entry succeeded. If the appended fields were
    // missing, readRaw finds nothing and the zoom is treated as absent too.
    return readAppendedControls(in, effect, state) && readEditorZoom(in, state);
}
