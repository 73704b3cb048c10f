// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/ckickbutton.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

// A momentary button that reports its press, its release or both.
class CKickButtonXT : public VSTGUI::CKickButton
{
public:
    enum KickMode : int32_t
    {
        // The parameter gets 1 on the press and the minimum on the release.
        kPressAndRelease = 0,
        // The parameter gets 1 on a release over the button, then the minimum.
        kRelease = 1,
        // The parameter gets 1 on the press and stays there.
        kPress = 2,
    };

    using CKickButton::CKickButton;

    void setKickMode(int32_t mode) { kickMode = mode; }
    int32_t getKickMode() const { return kickMode; }

    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where,
                                          const VSTGUI::CButtonState& buttons) override;
    VSTGUI::CMouseEventResult onMouseUp(VSTGUI::CPoint& where,
                                        const VSTGUI::CButtonState& buttons) override;

private:
    int32_t kickMode = kPressAndRelease;
};

} // namespace Steinberg::Vst::Duzi2ZAZ3
