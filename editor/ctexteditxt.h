// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/ctextedit.h"

#include <string>

namespace Steinberg::Vst::Duzi2ZAZ3
{

// A text field that appends its control's units to every text it shows,
// including what the user commits: typing "350" leaves "350 msec", which the
// parameter reads back by its leading number.
class CTextEditXT : public VSTGUI::CTextEdit
{
public:
    CTextEditXT(const VSTGUI::CRect& size, VSTGUI::IControlListener* listener, int32_t tag,
                VSTGUI::UTF8StringPtr text = nullptr, VSTGUI::CBitmap* background = nullptr,
                int32_t style = 0);

    // Stores the units trimmed; they apply from the next setText on.
    void setUnits(const char* units);
    const std::string& getUnits() const { return units; }

    void setText(const VSTGUI::UTF8String& newText) override;
    // A copy shows the same text but starts without units.
    VSTGUI::CView* newCopy() const override;

private:
    std::string units;
};

} // namespace Steinberg::Vst::Duzi2ZAZ3
