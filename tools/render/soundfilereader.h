// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/render/audiosource.h"

#include <sndfile.h>

#include <string>

// Reads a WAV, FLAC or AIFF file (whatever libsndfile recognises) as
// interleaved float frames. Mono and stereo only.
class SoundFileReader : public AudioSource
{
public:
    // Throws RenderError when the file is missing, unreadable, not a sound
    // file or has more than two channels.
    explicit SoundFileReader(const std::string& path);
    ~SoundFileReader() override;
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    int channels() const override { return info.channels; }
    int sampleRate() const override { return info.samplerate; }
    long long frames() const override { return info.frames; }
    long long read(float* interleaved, long long maxFrames) override;

    // The libsndfile format word (container and encoding) of the file.
    int format() const { return info.format; }

private:
    std::string path;
    SF_INFO info{};
    SNDFILE* file = nullptr;
};
