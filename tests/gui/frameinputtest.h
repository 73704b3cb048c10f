// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A test fixture's mouse and keyboard, delivered to its frame as the window
// system would deliver them.

#include "gui/cbuttonstate.h"
#include "gui/cframe.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace guitest
{

class FrameInputTest : public ::testing::Test
{
protected:
    void press(VSTGUI::CCoord x, VSTGUI::CCoord y, int32_t buttons = VSTGUI::kLButton)
    {
        VSTGUI::CPoint where(x, y);
        frame->onMouseDown(where, VSTGUI::CButtonState(buttons));
    }
    void move(VSTGUI::CCoord x, VSTGUI::CCoord y, int32_t buttons = VSTGUI::kLButton)
    {
        VSTGUI::CPoint where(x, y);
        frame->onMouseMoved(where, VSTGUI::CButtonState(buttons));
    }
    void release(VSTGUI::CCoord x, VSTGUI::CCoord y, int32_t buttons = VSTGUI::kLButton)
    {
        VSTGUI::CPoint where(x, y);
        frame->onMouseUp(where, VSTGUI::CButtonState(buttons));
    }
    void key(int32_t character, unsigned char virt = 0)
    {
        VSTGUI::VstKeyCode code;
        code.character = character;
        code.virt = virt;
        frame->onKeyDown(code);
    }

    // The fixture sets it up and lets it go.
    VSTGUI::CFrame* frame = nullptr;
};

} // namespace guitest
