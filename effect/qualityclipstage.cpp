// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/qualityclipstage.h"

QualityClipStage::Scheme QualityClipStage::scheme(ClipQuality quality)
{
    switch (quality)
    {
    case ClipQuality::High:
        return {2, true};
    case ClipQuality::Ultra:
        return {4, true};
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
