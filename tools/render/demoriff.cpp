// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/render/demoriff.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <random>

namespace
{

constexpr double kBeatSeconds = 0.5; // 120 beats a minute
constexpr double kStrumSeconds = 0.012;
constexpr double kPeak = 0.5;

struct Note
{
    double beat;
    double beats;
    std::initializer_list<int> midiNotes; // lowest string first
    bool palmMuted;
};

// E2 = 40, G2 = 43, A2 = 45, B2 = 47, D3 = 50, E3 = 52, G3 = 55, A3 = 57.
const Note kRiff[] = {
    // Bar 1: E5, two chugs, G5, A5.
    {0.0, 1.0, {40, 47, 52}, false},
    {1.0, 0.5, {40}, true},
    {1.5, 0.5, {40}, true},
    {2.0, 0.75, {43, 50, 55}, false},
    {2.75, 1.25, {45, 52, 57}, false},
    // Bar 2: chugs into G5 and D5, then a run up.
    {4.0, 0.5, {40}, true},
    {4.5, 0.5, {40}, true},
    {5.0, 0.5, {40}, true},
    {5.5, 1.0, {43, 50, 55}, false},
    {6.5, 0.5, {38, 45, 50}, false},
    {7.0, 0.25, {52}, false},
    {7.25, 0.25, {55}, false},
    {7.5, 0.25, {57}, false},
    {7.75, 0.25, {59}, false},
    // Bar 3: the first bar again.
    {8.0, 1.0, {40, 47, 52}, false},
    {9.0, 0.5, {40}, true},
    {9.5, 0.5, {40}, true},
    {10.0, 0.75, {43, 50, 55}, false},
    {10.75, 1.25, {45, 52, 57}, false},
    // Bar 4: a ringing E5 to end on.
    {12.0, 0.5, {40}, true},
    {12.5, 0.5, {40}, true},
    {13.0, 3.0, {40, 47, 52}, false},
};

double frequencyOf(int midiNote)
{
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

// Adds one plucked string to out from sample start: sounding for `length`
// samples, then damped quickly like a lifted finger.
void pluck(std::vector<float>& out, size_t start, size_t length, double frequency, bool palmMuted,
           std::minstd_rand& random)
{
    // The averaging loss filter delays by half a sample, the line by the rest
    // of the period: an integer part and a linearly interpolated fraction.
    const double lineDelay = DemoRiff::kSampleRate / frequency - 0.5;
    const size_t delay = static_cast<size_t>(lineDelay);
    const double fraction = lineDelay - static_cast<double>(delay);
    std::vector<double> line(delay + 1, 0.0);

    // The excitation: a noise burst, softened for a pick close to the bridge
    // and softer still for a palm mute.
    const double brightness = palmMuted ? 0.25 : 0.6;
    double smooth = 0.0;
    for (double& value : line)
    {
        const double noise = static_cast<double>(random() - random.min()) /
                                 static_cast<double>(random.max() - random.min()) * 2.0 -
                             1.0;
        smooth += brightness * (noise - smooth);
        value = smooth;
    }

    const double sustain = palmMuted ? 0.970 : 0.9965;
    const double released = 0.90;
    const size_t ringOut = static_cast<size_t>(0.08 * DemoRiff::kSampleRate);
    const size_t end = std::min(out.size(), start + length + ringOut);
    size_t head = 0;
    double previous = 0.0;
    for (size_t n = start; n < end; ++n)
    {
        // line[head] was written delay + 1 samples ago, the next slot delay ago.
        const size_t newer = (head + 1) % line.size();
        const double delayed = line[newer] * (1.0 - fraction) + line[head] * fraction;
        const double loss = (n - start < length) ? sustain : released;
        const double next = loss * 0.5 * (delayed + previous);
        previous = delayed;
        line[head] = next;
        head = newer;
        out[n] += static_cast<float>(next);
    }
}

} // namespace

DemoRiff::DemoRiff()
{
    double lastBeat = 0.0;
    for (const Note& note : kRiff)
        lastBeat = std::max(lastBeat, note.beat + note.beats);
    samples.assign(static_cast<size_t>((lastBeat * kBeatSeconds + 0.5) * kSampleRate), 0.0f);

    std::minstd_rand random(20240611u);
    for (const Note& note : kRiff)
    {
        const size_t start = static_cast<size_t>(note.beat * kBeatSeconds * kSampleRate);
        const size_t length = static_cast<size_t>(note.beats * kBeatSeconds * kSampleRate);
        size_t strum = 0;
        for (int midiNote : note.midiNotes)
        {
            pluck(samples, start + strum, length - strum, frequencyOf(midiNote), note.palmMuted,
                  random);
            strum += static_cast<size_t>(kStrumSeconds * kSampleRate);
        }
    }

    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    if (peak > 0.0f)
        for (float& s : samples)
            s *= static_cast<float>(kPeak / peak);
}

long long DemoRiff::read(float* interleaved, long long maxFrames)
{
    const size_t count = std::min(static_cast<size_t>(maxFrames), samples.size() - position);
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(position), count, interleaved);
    position += count;
    return static_cast<long long>(count);
}
