// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/qualityclipstage.h"

QualityClipStage::Scheme QualityClipStage::scheme(ClipQuality quality)
{
    // Measured on "Hard Rock" and "Boost", 440 Hz and 1318.5 Hz at 44.1 and
    // 48 kHz: the antiderivative alone leaves the folded energy 39 dB below
    // the harmonics, with twice the rate 49 dB, with four times 63 dB; eight
    // times gains little more for twice the cost.
    switch (quality)
    {
    case ClipQuality::High:
        return {1, true};
    case ClipQuality::Ultra:
        return {2, true};
    default:
        return {0, false};
    }
}

void QualityClipStage::setQuality(ClipQuality newQuality)
{
    if (newQuality == quality)
        return;
    quality = newQuality;
    const Scheme chosen = scheme(quality);
    antialiased.configure(chosen.oversamplingLevels, chosen.antiderivative);
}
