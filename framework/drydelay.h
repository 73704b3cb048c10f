// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// Delays the dry input of each of two channels by the effect's latency, so
// that bypass (and a block played without the effect) stays in time with the
// processed signal. Fed with every input frame whether or not it is heard,
// so switching bypass never plays stale audio. Allocates only in its
// setLength; process is constant work.
class DryDelay
{
public:
    static constexpr int kChannels = 2;

    // Allocates the lines for a delay of `frames` (0: no delay) and clears
    // them. Not while processing.
    void setLength(int32_t frames)
    {
        length = frames > 0 ? frames : 0;
        lines.assign(kChannels, std::vector<float>(static_cast<size_t>(length), 0.0f));
        position = 0;
    }

    // Stores `input` for `channel` and returns the sample from `length` frames
    // ago. Call once per channel per frame, then advance.
    float process(int channel, float input)
    {
        if (length == 0)
            return input;
        float& slot = lines[static_cast<size_t>(channel)][static_cast<size_t>(position)];
        const float delayed = slot;
        slot = input;
        return delayed;
    }

    void advance()
    {
        if (length > 0 && ++position == length)
            position = 0;
    }

    void clear()
    {
        for (auto& line : lines)
            std::fill(line.begin(), line.end(), 0.0f);
        position = 0;
    }

private:
    int32_t length = 0;
    std::vector<std::vector<float>> lines = std::vector<std::vector<float>>(kChannels);
    int32_t position = 0;
};
