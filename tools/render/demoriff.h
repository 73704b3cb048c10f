// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/render/audiosource.h"

#include <cstddef>
#include <vector>

// A short guitar-like riff synthesised in the program, so the renderer has
// something to play on a machine with no sound files: power chords, palm-muted
// chugs and a single-note run on plucked strings (Karplus-Strong: a noise burst
// circulating in a delay line one period long, lightly low-passed on each
// round trip), mono, peaking at -6 dBFS like a guitar's direct input.
class DemoRiff : public AudioSource
{
public:
    static constexpr int kSampleRate = 48000;

    DemoRiff();

    int channels() const override { return 1; }
    int sampleRate() const override { return kSampleRate; }
    long long frames() const override { return static_cast<long long>(samples.size()); }
    long long read(float* interleaved, long long maxFrames) override;

private:
    std::vector<float> samples;
    std::size_t position = 0;
};
