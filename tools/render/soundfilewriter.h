// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sndfile.h>

#include <string>

// Writes a sound file all or nothing: the frames go to a temporary file beside
// the target, which replaces the target only when commit() succeeds. A writer
// destroyed without commit removes its temporary file, so a failed or
// interrupted render never leaves a partial file or clobbers an existing one.
class SoundFileWriter
{
public:
    // The container follows the target's extension (.wav, .flac, .aif or
    // .aiff). The encoding is preferredEncoding (a libsndfile SF_FORMAT_*
    // subtype, e.g. the input's) when the container takes it, otherwise
    // 24-bit PCM. Throws RenderError for an unknown extension or when the
    // temporary file cannot be created.
    SoundFileWriter(const std::string& target, int channels, int sampleRate, int preferredEncoding);
    ~SoundFileWriter();
    SoundFileWriter(const SoundFileWriter&) = delete;
    SoundFileWriter& operator=(const SoundFileWriter&) = delete;

    // The container type for a path's extension, 0 when it has none we write.
    static int containerForPath(const std::string& path);
    static const char* supportedExtensions() { return ".wav, .flac, .aif, .aiff"; }

    void write(const float* interleaved, long long frames);
    // Finishes the file and moves it over the target.
    void commit();

    // The largest magnitude written so far.
    float peak() const { return peakMagnitude; }
    // True when the encoding is integer PCM, so samples beyond full scale are
    // clipped in the file.
    bool clipsAtFullScale() const { return integerEncoding; }

private:
    void discard();

    std::string target;
    std::string temporary;
    SNDFILE* file = nullptr;
    int channels;
    bool integerEncoding = false;
    float peakMagnitude = 0.0f;
};
