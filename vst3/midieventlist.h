// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/imidieventlist.h"

#include "pluginterfaces/vst/ivstevents.h"

class CPlugIn;

namespace Steinberg::Vst::Duzi2ZAZ3
{

// Delivers a note-on, note-off or poly-pressure event to the effect's MIDI
// operations (velocities and pressures as 0..127). Answers true for those
// three types, even without an effect, and false for every other type.
bool deliverNoteEvent(CPlugIn* effect, const Event& event);

// The host's input events of the current block, delivered to the effect at
// their sample offsets. Not reference counted; lives from initialize to
// terminate and is re-armed for every block. Audio thread only.
class CVSTMidiEventList : public IMidiEventList
{
public:
    // `effect` is not owned and may be null (events are then only consumed).
    explicit CVSTMidiEventList(CPlugIn* effect);

    // Binds the block's event list (may be null) and starts at its first
    // event.
    void setEventList(IEventList* events);

    int32_t getEventCount() override;

    // Delivers the next events in the list while they are due at
    // `sampleOffset`. An event the host placed before that offset is late,
    // not lost: it is delivered now, and so are the due events behind it.
    bool fireMidiEvents(int32_t sampleOffset) override;

private:
    CPlugIn* effect;
    IEventList* eventList = nullptr;
    int32 eventIndex = 0;
};

} // namespace Steinberg::Vst::Duzi2ZAZ3
