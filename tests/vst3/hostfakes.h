// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Minimal host-side lists for driving the update queue and the MIDI list:
// plain vectors behind the SDK interfaces, not reference counted.
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <utility>
#include <vector>

namespace fakes
{

using namespace Steinberg;
using namespace Steinberg::Vst;

// A read-only queue of fixed (offset, value) points; addPoint always refuses.
class ValueQueue : public IParamValueQueue
{
public:
    ValueQueue(ParamID id, std::vector<std::pair<int32, ParamValue>> points)
        : id(id), points(std::move(points))
    {
    }
    ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return static_cast<int32>(points.size()); }
    tresult PLUGIN_API getPoint(int32 index, int32& offset, ParamValue& value) override
    {
        // An index outside the points returns kResultFalse and leaves offset and value untouched.
        if (index < 0 || index >= getPointCount())
            return kResultFalse;
        offset = points[static_cast<size_t>(index)].first;
        value = points[static_cast<size_t>(index)].second;
        return kResultOk;
    }
    tresult PLUGIN_API addPoint(int32, ParamValue, int32&) override { return kResultFalse; }
    // No interfaces and a constant reference count of 1: the fakes are never freed through
    // release, so they must outlive the plug-in's use of them.
    tresult PLUGIN_API queryInterface(const TUID, void**) override { return kNoInterface; }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    ParamID id;
    std::vector<std::pair<int32, ParamValue>> points;
};

// An event list over a public vector that tests fill directly; addEvent appends a copy.
class EventList : public IEventList
{
public:
    std::vector<Event> events;

    int32 PLUGIN_API getEventCount() override { return static_cast<int32>(events.size()); }
    tresult PLUGIN_API getEvent(int32 index, Event& e) override
    {
        // Out-of-range indices return kResultFalse without touching e.
        if (index < 0 || index >= getEventCount())
            return kResultFalse;
        e = events[static_cast<size_t>(index)];
        return kResultOk;
    }
    tresult PLUGIN_API addEvent(Event& e) override
    {
        events.push_back(e);
        return kResultOk;
    }
    tresult PLUGIN_API queryInterface(const TUID, void**) override { return kNoInterface; }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

} // namespace fakes
