// SPDX-License-Identifier: GPL-3.0-or-later
#include "vst3/paramupdatequeue.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

CVSTParamUpdateQueue::CVSTParamUpdateQueue(const int32* granularity) : granularity(granularity) {}

void CVSTParamUpdateQueue::setQueue(IParamValueQueue* queue, int32 size)
{
    hostQueue = queue;
    blockSize = size;
    pointIndex = 0;
    sampleIndex = 0;
}

int32_t CVSTParamUpdateQueue::getParameterIndex()
{
    return hostQueue != nullptr ? static_cast<int32_t>(hostQueue->getParameterId()) : -1;
}

bool CVSTParamUpdateQueue::getValueAtOffset(int32_t sampleOffset, double, double& value)
{
    sampleIndex = sampleOffset;
    return valueAt(sampleOffset, value);
}

bool CVSTParamUpdateQueue::getNextValue(double& value)
{
    const bool due = valueAt(sampleIndex, value);
    ++sampleIndex;
    return due;
}

bool CVSTParamUpdateQueue::valueAt(int32 offset, double& value)
{
    if (hostQueue == nullptr)
        return false;

    // The end of a sloped stretch is handed out even when a flat one follows,
    // or the effect would stop one step short of the host's value.
    bool rampEnds = false;
    if (offset == 0 && pointIndex == 0)
    {
        advance(true);
    }
    else if (offset == segmentEnd)
    {
        rampEnds = slope != 0.0;
        advance(false);
    }

    double current;
    if (offset <= segmentStart)
        current = startValue;
    else if (offset >= segmentEnd)
        current = endValue;
    else
        current = offset * slope + intercept;

    const bool atPoint = offset == segmentStart || offset == segmentEnd;
    if (slope == 0.0 && !(offset == segmentStart && (rampEnds || jumped)))
        return false;
    const int32 step = granularity != nullptr ? *granularity : 1;
    if (!((step != 0 && offset % step == 0) || atPoint))
        return false;
    if (current == previousValue)
        return false;
    previousValue = current;
    value = current;
    return true;
}

void CVSTParamUpdateQueue::advance(bool blockStart)
{
    // A block's ramp starts at offset 0 from the value the last one ended
    // with; later segments start where the current one ends.
    const int32 start = blockStart ? 0 : segmentEnd;
    double valueAtStart = endValue;

    int32 pointOffset = 0;
    ParamValue pointValue = 0.0;
    bool havePoint = hostQueue->getPoint(pointIndex, pointOffset, pointValue) == kResultOk;
    if (!havePoint && !blockStart)
        return; // past the block's last point the ramp holds its value

    // Points at (or, from a careless host, before) the start offset replace
    // the start value in turn: the later point wins, and no segment has zero
    // length.
    int32 pointsAtStart = 0;
    while (havePoint && pointOffset <= start)
    {
        valueAtStart = pointValue;
        ++pointsAtStart;
        ++pointIndex;
        havePoint = hostQueue->getPoint(pointIndex, pointOffset, pointValue) == kResultOk;
    }

    segmentStart = start;
    startValue = valueAtStart;
    // At the block start the block's last value is already on its way
    // (smoothed), so points there are the ramp's start, never a jump.
    jumped = !blockStart && pointsAtStart > 0;
    if (havePoint)
    {
        segmentEnd = pointOffset;
        endValue = pointValue;
        ++pointIndex;
    }
    else
    {
        segmentEnd = blockSize > start ? blockSize : start;
        endValue = valueAtStart;
    }

    const int32 length = segmentEnd - segmentStart;
    slope = length > 0 ? (endValue - startValue) / static_cast<double>(length) : 0.0;
    intercept = startValue - segmentStart * slope;
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
