// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

class AudioSource;
class CPlugIn;
class SoundFileWriter;

// Runs an audio source through a prepared effect (frame by frame while its
// controls move, in steady runs once they hold still) and writes the result:
// the input's length followed by the effect's tail. The effect is in
// time with its input, so the output's first frame answers the input's
// first.
class RenderJob
{
public:
    RenderJob(AudioSource& source, CPlugIn& effect, SoundFileWriter& writer);

    void setProgress(bool shown, const char* label)
    {
        progressShown = shown;
        progressLabel = label;
    }

    // Sets the effect's sample rate, prepares it and renders. Throws
    // RenderError on a read or write failure, or when interrupted.
    void run();

    // Set from a signal handler to stop a render; run() then throws.
    static void requestStop();
    static bool stopWasRequested();

private:
    // One chunk of interleaved frames as a steady run of the effect; false,
    // having done nothing, when the effect has no run path.
    bool runChunk(const std::vector<float>& input, std::vector<float>& output, int channels);

    AudioSource& source;
    CPlugIn& effect;
    SoundFileWriter& writer;
    bool progressShown = true;
    const char* progressLabel = "rendering";
    // A chunk's channels apart, for runChunk.
    std::vector<float> planarInput[2];
    std::vector<float> planarOutput[2];
};
