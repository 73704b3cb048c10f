// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/crect.h"

#include <cstdint>

namespace VSTGUI
{

class CFrame;

// Knob drag modes.
enum CKnobMode : int32_t
{
    kCircularMode = 0,
    kRelativCircularMode,
    kLinearMode,
};

// What a frame asks of the editor that owns it.
class VSTGUIEditorInterface
{
public:
    virtual ~VSTGUIEditorInterface() = default;

    virtual CFrame* getFrame() const { return frame; }
    // The knob drag mode, or -1 for the frame's default (circular).
    virtual int32_t getKnobMode() const { return -1; }
    // Whether the frame may take a new size.
    virtual bool beforeSizeChange(const CRect& /*newSize*/, const CRect& /*oldSize*/)
    {
        return true;
    }

protected:
    CFrame* frame = nullptr;
};

} // namespace VSTGUI
