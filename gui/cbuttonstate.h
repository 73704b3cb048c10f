// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace VSTGUI
{

// Mouse buttons and keyboard modifiers held during a mouse event.
enum CButton : int32_t
{
    kLButton = 1 << 1,
    kMButton = 1 << 2,
    kRButton = 1 << 3,
    kShift = 1 << 4,
    kControl = 1 << 5,
    kAlt = 1 << 6,
    kApple = 1 << 7,
    kButton4 = 1 << 8,
    kButton5 = 1 << 9,
    kDoubleClick = 1 << 10,
};

// Modifier that drags knobs in fine steps.
inline constexpr int32_t kZoomModifier = kShift;
// Modifier that, held with a left click, resets a control to its default value.
inline constexpr int32_t kDefaultValueModifier = kControl;

class CButtonState
{
public:
    constexpr CButtonState(int32_t state = 0) : state(state) {}

    bool isLeftButton() const { return (state & kLButton) != 0; }
    bool isRightButton() const { return (state & kRButton) != 0; }
    bool isDoubleClick() const { return (state & kDoubleClick) != 0; }
    int32_t getButtonState() const
    {
        return state & (kLButton | kMButton | kRButton | kButton4 | kButton5);
    }
    int32_t getModifierState() const { return state & (kShift | kControl | kAlt | kApple); }

    int32_t operator()() const { return state; }
    int32_t operator&(int32_t mask) const { return state & mask; }
    bool operator==(const CButtonState& other) const { return state == other.state; }
    bool operator!=(const CButtonState& other) const { return state != other.state; }

private:
    int32_t state;
};

enum CMouseEventResult
{
    kMouseEventNotImplemented = 0,
    kMouseEventHandled,
    kMouseEventNotHandled,
    kMouseDownEventHandledButDontNeedMovedOrUpEvents,
    kMouseMoveEventHandledButDontNeedMoreEvents,
};

enum CMouseWheelAxis
{
    kMouseWheelAxisX = 0,
    kMouseWheelAxisY,
};

// Keys without a character.
enum VirtualKey : unsigned char
{
    VKEY_BACK = 1,
    VKEY_RETURN = 4,
    VKEY_ESCAPE = 6,
    VKEY_UP = 12,
    VKEY_DOWN = 14,
    VKEY_ENTER = 19,
};

enum KeyModifier : unsigned char
{
    MODIFIER_SHIFT = 1 << 0,
    MODIFIER_ALTERNATE = 1 << 1,
    MODIFIER_CONTROL = 1 << 3,
};

// One key event: a Unicode character, or a VirtualKey in `virt`.
struct VstKeyCode
{
    int32_t character = 0;
    unsigned char virt = 0;
    unsigned char modifier = 0;
};

} // namespace VSTGUI
