// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/componentstate.h"

#include "framework/plugin.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr uint64_t kStateVersion = 1;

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
    return static_cast<int32_t>(std::clamp(value, -2147483648.0f, 2147483520.0f));
}

uint32_t enumEntry(float value)
{
    if (!(value > 0.0f))
        return 0;
    return static_cast<uint32_t>(std::min(value, 4294967040.0f));
}

float limitJoystick(float coordinate)
{
    return std::isnan(coordinate) ? 0.0f : std::clamp(coordinate, -1.0f, 1.0f);
}

} // namespace

void ComponentState::applyTo(CPlugIn& effect) const
{
    for (size_t position = 0; position < values.size(); ++position)
        if (present[position])
            effect.setPlain(static_cast<int32_t>(position), values[position]);
    if (hasJoystick)
    {
        effect.setJoystickX(joystickX, true);
        effect.setJoystickY(joystickY, true);
    }
}

bool writeComponentState(StateSink& sink, const CPlugIn& effect, bool bypass)
{
    LittleEndianWriter out(sink);
    if (!out.writeInt64u(kStateVersion))
        return false;
    const int32_t count = static_cast<int32_t>(effect.getControlCount());
    for (int32_t position = 0; position < count; ++position)
    {
        const ControlDescriptor* control = effect.getControl(position);
        if (control == nullptr)
            continue;
        const float value = effect.getControlValue(position);
        bool written = true;
        switch (control->valueType)
        {
        case IntValue:
            written = out.writeInt32(intEntry(value));
            break;
        case FloatValue:
            written = out.writeFloat(value);
            break;
        case DoubleValue:
            written = out.writeDouble(value);
            break;
        case EnumValue:
            written = out.writeInt32u(enumEntry(value));
            break;
        default:
            break;
        }
        if (!written)
            return false;
    }
    return out.writeInt16(bypass ? 1 : 0) && out.writeFloat(effect.getJoystickX()) &&
           out.writeFloat(effect.getJoystickY());
}

bool readComponentState(StateSource& source, const CPlugIn& effect, ComponentState& state)
{
    LittleEndianReader in(source);
    uint64_t version = 0;
    if (!in.readInt64u(version))
        return false;

    const int32_t count = static_cast<int32_t>(effect.getControlCount());
    state.values.assign(static_cast<size_t>(count), 0.0f);
    state.present.assign(static_cast<size_t>(count), 0);
    for (int32_t position = 0; position < count; ++position)
    {
        const ControlDescriptor* control = effect.getControl(position);
        if (control == nullptr)
            continue;
        double value = 0.0;
        switch (control->valueType)
        {
        case IntValue:
        {
            int32_t entry = 0;
            if (!in.readInt32(entry))
                return false;
            value = entry;
            break;
        }
        case FloatValue:
        {
            float entry = 0.0f;
            if (!in.readFloat(entry))
                return false;
            value = entry;
            break;
        }
        case DoubleValue:
            if (!in.readDouble(value))
                return false;
            break;
        case EnumValue:
        {
            uint32_t entry = 0;
            if (!in.readInt32u(entry))
                return false;
            value = entry;
            break;
        }
        default:
            continue;
        }
        state.values[static_cast<size_t>(position)] = limitToControl(value, *control);
        state.present[static_cast<size_t>(position)] = 1;
    }

    int16_t bypass = 0;
    if (!in.readInt16(bypass))
        return false;
    state.bypass = bypass != 0;
    state.hasJoystick = version != 0;
    if (state.hasJoystick)
    {
        if (!in.readFloat(state.joystickX) || !in.readFloat(state.joystickY))
            return false;
        state.joystickX = limitJoystick(state.joystickX);
        state.joystickY = limitJoystick(state.joystickY);
    }
    return true;
}
