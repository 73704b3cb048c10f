// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "effect/antialiasedclipstage.h"
#include "effect/clipstage.h"
#include "effect/quarnelcontrols.h"

#include <cstdint>

// One clipping stage of the chain as the Quality control asks for it:
// "Standard" runs the plain CClipStage at the host's rate, exactly as it
// always has; "High" and "Ultra" run the same curve anti-aliased. Only the
// selected stage runs, so Standard costs what it always did.
class QualityClipStage
{
public:
    // How an anti-aliased quality computes the curve.
    struct Scheme
    {
        int oversamplingLevels; // 2^levels times the host's rate
        bool antiderivative;
    };
    static Scheme scheme(ClipQuality quality);

    void selectTable(int32_t index)
    {
        plain.selectTable(index);
        antialiased.selectTable(index);
    }
    // Back to the soft curve with cleared state, the quality kept.
    void reset()
    {
        plain.reset();
        antialiased.selectTable(0);
    }
    // Switching starts the anti-aliased stage from rest: a short glitch, no
    // allocation.
    void setQuality(ClipQuality newQuality);

    void process(double x)
    {
        if (quality == ClipQuality::Standard)
        {
            plain.process(x);
            output = plain.getOutput();
        }
        else
        {
            antialiased.process(x);
            output = antialiased.getOutput();
        }
    }
    double getOutput() const { return output; }

private:
    CClipStage plain;
    AntialiasedClipStage antialiased;
    ClipQuality quality = ClipQuality::Standard;
    double output = 0.0;
};
