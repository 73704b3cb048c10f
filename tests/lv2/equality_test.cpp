// SPDX-License-Identifier: GPL-3.0-or-later
// The LV2 plug-in against the VST 3 plug-in: the demo riff through every
// factory preset, applied the way each format's hosts apply presets (lilv
// sets the preset's port values; a VST 3 host selects the program), at the
// two common sample rates.
#include "lv2host.h"

#include "tests/host/testhost.h"
#include "tools/render/demoriff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using lv2host::Audio;

Audio demoRiff()
{
    DemoRiff riff;
    std::vector<float> mono(static_cast<size_t>(riff.frames()));
    mono.resize(static_cast<size_t>(riff.read(mono.data(), riff.frames())));
    return {mono, mono};
}

class PresetEquality : public ::testing::TestWithParam<double>
{
};

TEST_P(PresetEquality, EveryFactoryPresetSoundsAsInTheVst3Plugin)
{
    const double rate = GetParam();
    static const Audio riff = demoRiff();
    const std::vector<std::string> presets = lv2host::World::get().presetUris();
    ASSERT_EQ(presets.size(), 16u);
    for (size_t program = 0; program < presets.size(); ++program)
    {
        lv2host::Instance lv2(rate);
        ASSERT_NE(lv2.get(), nullptr);
        lv2.connectAll();
        lv2.applyPreset(presets[program]);
        const Audio fromLv2 = lv2.process(riff, 512);

        testhost::Plugin vst3;
        vst3.activate(rate, 512);
        ASSERT_EQ(vst3.controller->setParamNormalized(testhost::kPresetsId,
                                                      static_cast<double>(program) / 15.0),
                  Steinberg::kResultOk);
        const Audio fromVst3 = vst3.processInBlocks(riff, 512);

        float worst = 0.0f;
        size_t where = 0;
        for (size_t c = 0; c < 2; ++c)
            for (size_t k = 0; k < riff[0].size(); ++k)
            {
                ASSERT_TRUE(std::isfinite(fromLv2[c][k])) << "frame " << k;
                const float difference = std::abs(fromLv2[c][k] - fromVst3[c][k]);
                if (difference > worst)
                    worst = difference, where = k;
            }
        EXPECT_LE(worst, 1e-6f) << lv2host::World::get().presetLabel(presets[program]) << " at "
                                << rate << " Hz, frame " << where;
    }
}

INSTANTIATE_TEST_SUITE_P(SampleRates, PresetEquality, ::testing::Values(44100.0, 48000.0));

} // namespace
