// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/iparamupdatequeue.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

// Turns the host's points for one automated control in one block into a
// piecewise-linear ramp that the effect samples frame by frame.
//
// The host's last value of the block is applied (smoothed) at the block start
// anyway, so a flat stretch hands out nothing; a sloped stretch hands out its
// value at every granularity step and at its ends. Two points at the same
// offset make the ramp jump to the later one's value. After the block's last
// point the ramp holds that point's value. Each block's ramp starts from where
// the previous block's ended.
//
// Not reference counted; lives from initialize to terminate. Audio thread
// only; no allocation, constant work per call.
class CVSTParamUpdateQueue : public IParamUpdateQueue
{
public:
    // `granularity` is read at every call: values are handed out at offsets
    // that are multiples of it (0 means only at points).
    explicit CVSTParamUpdateQueue(const int32* granularity);

    // Binds the host's queue of this block; `queue` may be null (nothing is
    // handed out). The ramp's position goes back to the block start.
    void setQueue(IParamValueQueue* queue, int32 blockSize);

    int32_t getParameterIndex() override;
    bool getValueAtOffset(int32_t sampleOffset, double unused, double& value) override;
    bool getNextValue(double& value) override;

private:
    // Answers true and writes `value` when a new value is due at `offset`.
    bool valueAt(int32 offset, double& value);
    // Moves the segment on to the next host point. `blockStart` starts the
    // block's first segment at offset 0 from the value the last block ended
    // with.
    void advance(bool blockStart);

    int32 blockSize = 0;
    double previousValue = 0.0;
    double slope = 0.0;
    double intercept = 0.0;
    const int32* granularity;
    int32 pointIndex = 0;
    IParamValueQueue* hostQueue = nullptr;
    int32 segmentStart = 0;
    int32 segmentEnd = 0;
    double startValue = 0.0;
    double endValue = 0.0;
    // The current segment began with two or more points at its start offset.
    bool jumped = false;
    int32 sampleIndex = 0;
};

} // namespace Steinberg::Vst::Duzi2ZAZ3
