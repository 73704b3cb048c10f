// SPDX-License-Identifier: GPL-3.0-or-later
// This project's own compact version of the parameter-change containers a host hands to process.
#include "vst2/fixedparameterchanges.h"

namespace Steinberg {
namespace Vst {

namespace {
// Shared queryInterface body for both containers: it hands out the object itself for its own
// interface id or for FUnknown's, and nothing else. No addRef call is made here, which matches the
// addRef and release of both classes.
template <typename Interface>
tresult answerInterface(Interface* self, const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(iid, Interface::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        *obj = self;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}
} // namespace

// Starts the queue over for a possibly different parameter. The points array is left as it is,
// because only the first pointCount entries are ever read.
void FixedParamValueQueue::reset(ParamID id)
{
    parameterId = id;
    pointCount = 0;
}

tresult PLUGIN_API FixedParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
    // Only indices below pointCount can be read; entries past it hold points left over from
    // earlier use of the queue.
    if (index < 0 || index >= pointCount)
        return kResultFalse;
    sampleOffset = points[static_cast<size_t>(index)].sampleOffset;
    value = points[static_cast<size_t>(index)].value;
    return kResultOk;
}

tresult PLUGIN_API FixedParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
    // Find the place that keeps the points in time order; a point at an
    // offset already present replaces that point's value.
    int32 position = pointCount;
    // Walks back from the end past every point later than the new one. For example, with offsets
    // {0, 10, 30} a new point at 20 stops at position 2.
    while (position > 0 && points[static_cast<size_t>(position - 1)].sampleOffset > sampleOffset)
        --position;
    if (position > 0 && points[static_cast<size_t>(position - 1)].sampleOffset == sampleOffset)
    {
        points[static_cast<size_t>(position - 1)].value = value;
        index = position - 1;
        return kResultOk;
    }
    // With kMaxPoints held and a last point at 30, a new point at 40 overwrites that last point,
    // while a new point at 20 is refused with kResultFalse.
    if (pointCount == kMaxPoints)
    {
        // Full: only a point after all others is kept, in place of the last.
        if (position != pointCount)
            return kResultFalse;
        points[static_cast<size_t>(pointCount - 1)] = {sampleOffset, value};
        index = pointCount - 1;
        return kResultOk;
    }
    // Moves the later points up by one to open the gap. Here pointCount is below kMaxPoints, so
    // index pointCount is still inside the array.
    for (int32 i = pointCount; i > position; --i)
        points[static_cast<size_t>(i)] = points[static_cast<size_t>(i - 1)];
    points[static_cast<size_t>(position)] = {sampleOffset, value};
    ++pointCount;
    index = position;
    return kResultOk;
}

tresult PLUGIN_API FixedParamValueQueue::queryInterface(const TUID iid, void** obj)
{
    return answerInterface<IParamValueQueue>(this, iid, obj);
}

FixedParameterChanges::FixedParameterChanges(int32 capacity)
{
    setCapacity(capacity);
}

void FixedParameterChanges::setCapacity(int32 capacity)
{
    // A zero or negative capacity gives no queues at all, so every addParameterData then returns
    // null. Changing the capacity also empties the set.
    queues.resize(static_cast<size_t>(capacity > 0 ? capacity : 0));
    usedCount = 0;
}

IParamValueQueue* PLUGIN_API FixedParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || index >= usedCount)
        return nullptr;
    return &queues[static_cast<size_t>(index)];
}

IParamValueQueue* PLUGIN_API FixedParameterChanges::addParameterData(const ParamID& id, int32& index)
{
    // The linear search keeps one queue per id: a repeated id gets back its existing queue, so
    // points for the same parameter end up together.
    for (int32 i = 0; i < usedCount; ++i)
    {
        if (queues[static_cast<size_t>(i)].getParameterId() == id)
        {
            index = i;
            return &queues[static_cast<size_t>(i)];
        }
    }
    // Once every queue is handed out nothing is allocated, and the caller gets null.
    if (usedCount == static_cast<int32>(queues.size()))
        return nullptr;
    index = usedCount++;
    FixedParamValueQueue& queue = queues[static_cast<size_t>(index)];
    // clear only resets usedCount, so a reused queue may still hold points from an earlier block;
    // reset drops them and takes the new id.
    queue.reset(id);
    return &queue;
}

tresult PLUGIN_API FixedParameterChanges::queryInterface(const TUID iid, void** obj)
{
    return answerInterface<IParameterChanges>(this, iid, obj);
}

} // namespace Vst
} // namespace Steinberg
