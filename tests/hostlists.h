// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The host's side of a block's parameter changes and events for the tests:
// plain vectors behind the SDK interfaces, not reference counted (they live
// on the test's stack or in its fixtures).
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <utility>
#include <vector>

namespace orvex::test
{

// One parameter's points in a block: (sample offset, normalized value).
class ValueQueue : public Steinberg::Vst::IParamValueQueue
{
public:
    using Point = std::pair<Steinberg::int32, Steinberg::Vst::ParamValue>;

    // Points may be given up front. The parameter id is fixed for the queue's whole life.
    explicit ValueQueue(Steinberg::Vst::ParamID id, std::vector<Point> points = {})
        : points(std::move(points)), id(id)
    {
    }

    // Public so tests can append or inspect points directly. The points keep the order they were
    // added in, and nothing sorts them by offset.
    std::vector<Point> points;

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override
    {
        return static_cast<Steinberg::int32>(points.size());
    }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& offset,
                                           Steinberg::Vst::ParamValue& value) override
    {
        // An index outside the points returns kResultFalse and leaves offset and value untouched.
        if (index < 0 || index >= getPointCount())
            return Steinberg::kResultFalse;
        offset = points[static_cast<size_t>(index)].first;
        value = points[static_cast<size_t>(index)].second;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 offset,
                                           Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override
    {
        // The returned index is the count before appending. Offsets are neither checked nor
        // sorted.
        index = getPointCount();
        points.emplace_back(offset, value);
        return Steinberg::kResultOk;
    }
    // Answers no interface, not even FUnknown.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override
    {
        return Steinberg::kNoInterface;
    }
    // Counting is a no-op that always reports 1, so the object's lifetime is just its C++ scope.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    Steinberg::Vst::ParamID id;
};

// The host's event list for one block. Events are stored by value in the order added.
class EventList : public Steinberg::Vst::IEventList
{
public:
    std::vector<Steinberg::Vst::Event> events;

    Steinberg::int32 PLUGIN_API getEventCount() override
    {
        return static_cast<Steinberg::int32>(events.size());
    }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index,
                                           Steinberg::Vst::Event& e) override
    {
        if (index < 0 || index >= getEventCount())
            return Steinberg::kResultFalse;
        // Copies the event out, so later changes to the list do not affect the caller's copy.
        e = events[static_cast<size_t>(index)];
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override
    {
        // The event is copied in, and no check is made on its order or offset.
        events.push_back(e);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override
    {
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

} // namespace orvex::test
