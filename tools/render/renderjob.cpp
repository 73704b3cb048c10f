// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render/renderjob.h"

#include "effect/scopeddenormalguard.h"
#include "framework/plugin.h"
#include "tools/render/audiosource.h"
#include "tools/render/progressbar.h"
#include "tools/render/rendererror.h"
#include "tools/render/soundfilewriter.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <vector>

namespace
{

// Frames per read, per write and per block handed to the effect.
constexpr long long kChunkFrames = 4096;
// A progress bar is only worth it for inputs longer than a few seconds.
constexpr double kProgressSeconds = 5.0;

// Written by the signal handler and read by the loop. sig_atomic_t makes the write from a handler
// well defined.
volatile std::sig_atomic_t stopRequested = 0;

} // namespace

void RenderJob::requestStop()
{
    stopRequested = 1;
}

bool RenderJob::stopWasRequested()
{
    return stopRequested != 0;
}

RenderJob::RenderJob(AudioSource& source, CPlugIn& effect, SoundFileWriter& writer)
    : source(source), effect(effect), writer(writer)
{
}

// Reads fixed chunks, pads with silence once the input ends, and writes exactly the input's length
// plus the effect's tail. At 48 kHz a 250 ms tail adds 12000 frames. A chunk uses the block path
// when the controls are steady and that path succeeds, and is otherwise processed frame by frame.
void RenderJob::run()
{
    const int channels = source.channels();
    const int rate = source.sampleRate();
    effect.sampleRate = rate;
    effect.prepare();

    const long long tail = std::llround(effect.tailTimeMs * 0.001 * rate);
    const long long inputFrames = source.frames();
    const long long outputFrames = inputFrames + tail;

    // At 48 kHz, the bar appears only for inputs longer than 240000 frames.
    ProgressBar progress(stderr, progressLabel, outputFrames,
                         progressShown && inputFrames > kProgressSeconds * rate);
    std::vector<float> input(static_cast<size_t>(kChunkFrames * channels));
    std::vector<float> output(input.size());
    // Both planar buffers are always sized, so a mono source still gives the block path two valid
    // pointers.
    for (int c = 0; c < 2; ++c)
    {
        planarInput[c].assign(kChunkFrames, 0.0f);
        planarOutput[c].assign(kChunkFrames, 0.0f);
    }

    // Flush denormals while this thread runs the chain: the filters' decaying
    // tails would otherwise slow it down many times over.
    ScopedDenormalGuard denormalGuard;

    long long written = 0;
    bool sourceEnded = false;
    while (written < outputFrames)
    {
        // Checked once per chunk. Throwing makes the caller skip the writer's commit.
        if (stopRequested)
            throw RenderError("interrupted");
        // Once a read comes back short, the source is not read again.
        long long got = sourceEnded ? 0 : source.read(input.data(), kChunkFrames);
        if (got < kChunkFrames)
        {
            sourceEnded = true;
            // Past the input's end the chain is fed silence to let its tail out.
            std::fill(input.begin() + got * channels, input.end(), 0.0f);
        }
        // Nothing moves the controls while rendering: once they have landed,
        // the chunk goes through the effect as one run, stage by stage.
        if (effect.controlsSteady() && runChunk(input, output, channels))
        {
            // Trims the last chunk so the output ends exactly at outputFrames.
            const long long kept = std::min(kChunkFrames, outputFrames - written);
            writer.write(output.data(), kept);
            written += kept;
            progress.update(written);
            continue;
        }
        // Fallback path, one frame at a time. A mono source feeds 0 to the effect's second input.
        for (long long n = 0; n < kChunkFrames; ++n)
        {
            float inFrame[2] = {input[static_cast<size_t>(n * channels)],
                                channels == 2 ? input[static_cast<size_t>(n * channels + 1)]
                                              : 0.0f};
            float outFrame[2] = {0.0f, 0.0f};
            effect.processFrame(inFrame, outFrame, static_cast<uint32_t>(channels),
                                static_cast<uint32_t>(channels));
            for (int c = 0; c < channels; ++c)
                output[static_cast<size_t>(n * channels + c)] = outFrame[c];
        }
        const long long kept = std::min(kChunkFrames, outputFrames - written);
        writer.write(output.data(), kept);
        written += kept;
        progress.update(written);
    }
}

// Deinterleaves the chunk into planar buffers, runs it through the effect as one block, and
// interleaves the result back.
bool RenderJob::runChunk(const std::vector<float>& input, std::vector<float>& output, int channels)
{
    for (int c = 0; c < channels; ++c)
        for (long long n = 0; n < kChunkFrames; ++n)
            planarInput[c][static_cast<size_t>(n)] = input[static_cast<size_t>(n * channels + c)];
    const float* in[2] = {planarInput[0].data(), planarInput[1].data()};
    float* out[2] = {planarOutput[0].data(), planarOutput[1].data()};
    // On false, output is left untouched and input is still intact, so the caller can redo the
    // chunk frame by frame.
    if (!effect.processSteadyRun(in, out, static_cast<uint32_t>(channels),
                                 static_cast<uint32_t>(channels), kChunkFrames))
        return false;
    for (int c = 0; c < channels; ++c)
        for (long long n = 0; n < kChunkFrames; ++n)
            output[static_cast<size_t>(n * channels + c)] = planarOutput[c][static_cast<size_t>(n)];
    return true;
}
