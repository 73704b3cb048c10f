// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/ctextlabel.h"

#include <string>

namespace Steinberg::Vst::Duzi2ZAZ3
{

// A label that shows every text it is given followed by its control's units,
// so "350" reads "350 msec".
class CTextLabelXT : public VSTGUI::CTextLabel
{
public:
    CTextLabelXT(const VSTGUI::CRect& size, VSTGUI::UTF8StringPtr text = nullptr,
                 VSTGUI::CBitmap* background = nullptr, int32_t style = 0);

    // Stores the units trimmed; they apply from the next setText on.
    void setUnits(const char* units);
    const std::string& getUnits() const { return units; }

    void setText(const VSTGUI::UTF8String& newText) override;
    // A copy keeps the units.
    VSTGUI::CView* newCopy() const override;

private:
    std::string units;
};

} // namespace Steinberg::Vst::Duzi2ZAZ3
