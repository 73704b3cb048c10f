// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the renderer's input comes from: a sound file or the built-in demo.
class AudioSource
{
public:
    // The circuit designs sample responses down to a few hertz with 2048
    // taps; the common rates from 8 kHz to 192 kHz all keep that meaningful.
    static constexpr int kMinSampleRate = 8000;
    static constexpr int kMaxSampleRate = 192000;

    virtual ~AudioSource() = default;
    virtual int channels() const = 0;
    virtual int sampleRate() const = 0;
    virtual long long frames() const = 0;
    // Fills up to maxFrames interleaved frames; answers how many it wrote,
    // 0 at the end.
    virtual long long read(float* interleaved, long long maxFrames) = 0;
};
