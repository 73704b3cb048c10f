// SPDX-License-Identifier: GPL-3.0-or-later
// This project's own compact version of the event list a host hands to process.
#include "vst2/fixedeventlist.h"

namespace Steinberg {
namespace Vst {

FixedEventList::FixedEventList(int32 capacity)
{
    setCapacity(capacity);
}

void FixedEventList::setCapacity(int32 capacity)
{
    // A negative capacity gives an empty array, where every addEvent is refused. Resizing can drop
    // stored events, so the count and window are reset with clear.
    events.resize(static_cast<size_t>(capacity > 0 ? capacity : 0));
    clear();
}

void FixedEventList::clear()
{
    eventCount = 0;
    windowBegin = 0;
    windowEnd = 0;
    windowOffset = 0;
}

// Two linear passes over the sorted events: skip those before firstSample, then take those before
// its end. With offsets 10, 70 and 130 and a window of (64, 64), only 70 is selected, and getEvent
// reports it at offset 6.
void FixedEventList::selectWindow(int32 firstSample, int32 sampleCount)
{
    windowOffset = firstSample;
    windowBegin = 0;
    while (windowBegin < eventCount && events[static_cast<size_t>(windowBegin)].sampleOffset < firstSample)
        ++windowBegin;
    windowEnd = windowBegin;
    while (windowEnd < eventCount && events[static_cast<size_t>(windowEnd)].sampleOffset < firstSample + sampleCount)
        ++windowEnd;
}

int32 PLUGIN_API FixedEventList::getEventCount()
{
    return windowEnd - windowBegin;
}

tresult PLUGIN_API FixedEventList::getEvent(int32 index, Event& e)
{
    if (index < 0 || index >= windowEnd - windowBegin)
        return kInvalidArgument;
    // The stored event is copied and only the copy's offset is shifted, so the window can move
    // again later without altering the stored offsets.
    e = events[static_cast<size_t>(windowBegin + index)];
    e.sampleOffset -= windowOffset;
    return kResultOk;
}

tresult PLUGIN_API FixedEventList::addEvent(Event& e)
{
    // A full list refuses the event instead of growing, so adding never allocates.
    if (eventCount == static_cast<int32>(events.size()))
        return kOutOfMemory;
    int32 position = eventCount;
    // An insertion step: later events move up one slot. The strict > keeps events with equal
    // offsets in arrival order.
    while (position > 0 && events[static_cast<size_t>(position - 1)].sampleOffset > e.sampleOffset)
    {
        events[static_cast<size_t>(position)] = events[static_cast<size_t>(position - 1)];
        --position;
    }
    events[static_cast<size_t>(position)] = e;
    ++eventCount;
    // Adding shows the whole block again.
    windowBegin = 0;
    windowEnd = eventCount;
    windowOffset = 0;
    return kResultOk;
}

tresult PLUGIN_API FixedEventList::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(iid, IEventList::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        *obj = this;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

} // namespace Vst
} // namespace Steinberg
