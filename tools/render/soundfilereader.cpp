// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render/soundfilereader.h"

#include "tools/render/rendererror.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

// All validation happens in the constructor, so a reader that exists has an open file with one or
// two channels and a rate inside the supported range.
SoundFileReader::SoundFileReader(const std::string& path) : path(path)
{
    // libsndfile's own message for a missing file is vague; say what is wrong.
    struct stat status
    {
    };
    // Calling stat first gives a missing or unreadable path its errno text, instead of
    // libsndfile's generic failure.
    if (stat(path.c_str(), &status) != 0)
        throw RenderError(path + ": " + std::strerror(errno));
    if (S_ISDIR(status.st_mode))
        throw RenderError(path + ": is a folder, not a sound file");

    file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        throw RenderError(path + ": cannot read as a sound file (" + sf_strerror(nullptr) + ")");
    if (info.channels < 1 || info.channels > 2)
    {
        const int count = info.channels;
        // A constructor that throws gets no destructor call, so every throw after a successful
        // sf_open closes the file by hand first.
        sf_close(file);
        throw RenderError(path + ": has " + std::to_string(count) +
                          " channels; only mono and stereo are supported");
    }
    if (info.samplerate < kMinSampleRate || info.samplerate > kMaxSampleRate)
    {
        const int rate = info.samplerate;
        sf_close(file);
        throw RenderError(path + ": sample rate " + std::to_string(rate) +
                          " Hz is outside the supported " + std::to_string(kMinSampleRate) +
                          " to " + std::to_string(kMaxSampleRate) + " Hz");
    }
}

SoundFileReader::~SoundFileReader()
{
    if (file)
        sf_close(file);
}

long long SoundFileReader::read(float* interleaved, long long maxFrames)
{
    const sf_count_t got = sf_readf_float(file, interleaved, maxFrames);
    // A short count by itself means end of file and is returned as is, down to 0 at the very end.
    // Only a short count together with a library error throws.
    if (got < maxFrames && sf_error(file) != SF_ERR_NO_ERROR)
        throw RenderError(path + ": read error (" + sf_strerror(file) + ")");
    return got;
}
