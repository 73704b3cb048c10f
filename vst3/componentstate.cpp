// SPDX-License-Identifier: GPL-3.0-or-later
#include "vst3/componentstate.h"

#include "editor/editorzoom.h"
#include "framework/plugin.h"

#include "base/source/fstreamer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Steinberg::Vst::Duzi2ZAZ3
{

namespace
{

// Written first in every stream. The reader only tells zero from non-zero: any non-zero version is
// taken as one that carries the joystick.
constexpr uint64 kStateVersion = 1;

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
int32 intEntry(float value)
{
    if (std::isnan(value))
        return 0;
    // For example, 3.7 is stored as 3 and -3.7 as -3.
    return static_cast<int32>(std::clamp(value, -2147483648.0f, 2147483520.0f));
}

// Enum items are stored unsigned, so anything not above zero, NaN included, becomes item 0, and
// 2.9 becomes 2. The upper bound keeps the conversion defined.
uint32 enumEntry(float value)
{
    if (!(value > 0.0f))
        return 0;
    return static_cast<uint32>(std::min(value, 4294967040.0f));
}

float limitJoystick(float coordinate)
{
    // A NaN coordinate goes to the centre, and 1.5 becomes 1.
    return std::isnan(coordinate) ? 0.0f : std::clamp(coordinate, -1.0f, 1.0f);
}

// The editor zoom trails the joystick; older streams end before it, which
// leaves none. A stream that stops inside it is cut, and refused.
bool readEditorZoom(IBStreamer& in, ComponentState& state)
{
    unsigned char bytes[4] = {};
    // readRaw reports how many bytes arrived. 0 means the stream ended just before the zoom, and
    // state.editorZoom is then left as it was.
    const TSize got = in.readRaw(bytes, sizeof bytes);
    if (got == 0)
        return true;
    if (got != sizeof bytes)
        return false;
    // The four bytes are assembled as little-endian whatever the machine's byte order. The bits
    // are then copied into a float rather than converted, so the stored bit pattern is kept
    // exactly.
    const uint32 bits =
        uint32(bytes[0]) | uint32(bytes[1]) << 8 | uint32(bytes[2]) << 16 | uint32(bytes[3]) << 24;
    float zoom = 0.0f;
    std::memcpy(&zoom, &bits, sizeof zoom);
    state.editorZoom = EditorZoomSetting::limit(zoom);
    return true;
}

} // namespace

bool writeComponentState(IBStream* stream, const CPlugIn& effect, bool bypass, float editorZoom)
{
    if (stream == nullptr)
        return false;
    // IBStreamer puts each field in little-endian order, the order readComponentState reads with.
    IBStreamer out(stream, kLittleEndian);
    if (!out.writeInt64u(kStateVersion))
        return false;
    // Entries go out in control list order with no names and no count, so the reader must walk the
    // same list to pair each entry with its control.
    const int32 count = static_cast<int32>(effect.getControlCount());
    for (int32 position = 0; position < count; ++position)
    {
        const ControlDescriptor* control = effect.getControl(position);
        // A missing control gets no entry. The reader skips the same position, so the later
        // entries stay aligned.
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
        // A control of any other value type takes no bytes, matching the reader's continue.
        default:
            break;
        }
        if (!written)
            return false;
    }
    // Bypass goes out as 1 or 0. The joystick coordinates are written as the effect holds them and
    // are limited only when read back.
    if (!out.writeInt16(bypass ? 1 : 0) || !out.writeFloat(effect.getJoystickX()) ||
        !out.writeFloat(effect.getJoystickY()))
        return false;
    // Trailing fields, each read back only when the stream holds it.
    return out.writeFloat(editorZoom);
}

bool readComponentState(IBStream* stream, const CPlugIn& effect, ComponentState& state)
{
    if (stream == nullptr)
        return false;
    IBStreamer in(stream, kLittleEndian);
    uint64 version = 0;
    if (!in.readInt64u(version))
        return false;

    const int32 count = static_cast<int32>(effect.getControlCount());
    // Both vectors are reset to the current control count with every position absent. A position
    // stays absent, with value 0, when its control is null or carries no value.
    state.values.assign(static_cast<size_t>(count), 0.0f);
    state.present.assign(static_cast<size_t>(count), 0);
    for (int32 position = 0; position < count; ++position)
    {
        const ControlDescriptor* control = effect.getControl(position);
        if (control == nullptr)
            continue;
        double value = 0.0;
        switch (control->valueType)
        {
        case IntValue:
        {
            int32 entry = 0;
            // An entry cut short fails the whole read, and the positions filled so far remain in
            // state.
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
            uint32 entry = 0;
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

    int16 bypass = 0;
    if (!in.readInt16(bypass))
        return false;
    state.bypass = bypass != 0;
    // A version 0 stream ends after bypass. hasJoystick is then false, and joystickX, joystickY
    // and editorZoom keep whatever state already held.
    state.hasJoystick = version != 0;
    if (state.hasJoystick)
    {
        if (!in.readFloat(state.joystickX) || !in.readFloat(state.joystickY))
            return false;
        state.joystickX = limitJoystick(state.joystickX);
        state.joystickY = limitJoystick(state.joystickY);
        // The zoom is looked for only after the joystick, so it is never read from a version 0
        // stream.
        if (!readEditorZoom(in, state))
            return false;
    }
    return true;
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
