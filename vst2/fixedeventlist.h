// SPDX-License-Identifier: GPL-3.0-or-later
// This project's own compact version of the event list a host hands to process.
#pragma once

#include "pluginterfaces/vst/ivstevents.h"

#include <vector>

namespace Steinberg {
namespace Vst {

/** The events of one block in a fixed array, kept in sample-offset order
    (events at the same offset keep their arrival order). Adding never
    allocates, so the list is filled on the audio thread; an event that finds
    the list full is refused.

    A window selects the events of part of a block, with offsets relative to
    the window's start, for a host block that is processed in pieces. */
class FixedEventList : public IEventList
{
public:
    /** Reserves room for that many events; call outside the audio thread. */
    explicit FixedEventList(int32 capacity = 0);
    void setCapacity(int32 capacity);

    /** Empties the list and resets the window to the whole block. */
    void clear();

    /** Shows only the events with offsets in [firstSample, firstSample + sampleCount). */
    void selectWindow(int32 firstSample, int32 sampleCount);

    int32 PLUGIN_API getEventCount() SMTG_OVERRIDE;
    tresult PLUGIN_API getEvent(int32 index, Event& e) SMTG_OVERRIDE;
    tresult PLUGIN_API addEvent(Event& e) SMTG_OVERRIDE;

    // Owned by the wrapper for its whole life: no counting.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE;
    uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return 1; }
    uint32 PLUGIN_API release() SMTG_OVERRIDE { return 1; }

private:
    std::vector<Event> events;
    int32 eventCount = 0;
    int32 windowBegin = 0;
    int32 windowEnd = 0;
    int32 windowOffset = 0;
};

} // namespace Vst
} // namespace Steinberg
