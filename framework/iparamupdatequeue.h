// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// A sample-accurate automation source for one control during one block. The
// host integration binds it to the host's points for the block; the effect
// samples it once per frame. Called on the audio thread: implementations must
// not allocate, lock or block.
class IParamUpdateQueue
{
public:
    virtual ~IParamUpdateQueue() = default;

    // The parameter id of the bound host queue.
    virtual int32_t getParameterIndex() = 0;

    // Samples the ramp at `sampleOffset` (and makes it the queue's position).
    // Writes `value` and answers true only when a new value is due there.
    virtual bool getValueAtOffset(int32_t sampleOffset, double unused, double& value) = 0;

    // Samples the ramp at the queue's position and advances the position by
    // one sample. Writes `value` and answers true only when a new value is due.
    virtual bool getNextValue(double& value) = 0;
};
