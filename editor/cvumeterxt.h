// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/meterballistics.h"
#include "gui/cvumeter.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

// A meter that shows its value through ballistics: as LEDs (a lit and an
// unlit bitmap, growing up, down, right or left) or as an analog needle (one
// bitmap of stacked frames). Each draw advances the ballistics by one step,
// so their times hold while the editor redraws the meter once per tick.
class CVuMeterXT : public VSTGUI::CVuMeter
{
public:
    CVuMeterXT(const VSTGUI::CRect& size, VSTGUI::CBitmap* onBitmap, VSTGUI::CBitmap* offBitmap,
               int32_t nbLed, bool inverted, bool analog, int32_t style = VSTGUI::kVertical);

    // Analog layout: frames of `height` pixels, `count` of them; an inverted
    // meter rests near frame restFrame * (count - 1) / count.
    void setFrameHeight(double height) { frameHeight = height; }
    double getFrameHeight() const { return frameHeight; }
    void setFrameCount(double count) { frameCount = count; }
    double getFrameCount() const { return frameCount; }
    void setRestFrame(double frame) { restFrame = frame; }
    double getRestFrame() const { return restFrame; }

    bool isInverted() const { return inverted; }
    bool isAnalog() const { return analog; }

    void setupBallistics(float updateRate, float attackMs, float releaseMs, bool analogTimeConstant,
                         int32_t detectorMode, bool logScale);
    const MeterBallistics& getBallistics() const { return ballistics; }

    void draw(VSTGUI::CDrawContext* context) override;

private:
    // The level to show, held against the decrease step and shaped by the
    // ballistics.
    float advanceLevel();
    void drawAnalog(VSTGUI::CDrawContext* context, float level);
    void drawLeds(VSTGUI::CDrawContext* context, VSTGUI::CBitmap* onBitmap, float level);

    bool inverted;
    bool analog;
    double restFrame = 52.0;
    double frameHeight = 65.0;
    double frameCount = 80.0;
    MeterBallistics ballistics;
};

} // namespace Steinberg::Vst::Duzi2ZAZ3
