// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The MIDI events of the current block, as the effect sees them. The host
// integration re-arms it for every block; the effect asks it to deliver the
// events that fall on a given frame. Called on the audio thread.
class IMidiEventList
{
public:
    virtual ~IMidiEventList() = default;

    // Number of events in the bound block, 0 when none is bound.
    virtual int32_t getEventCount() = 0;

    // Delivers the events due at `sampleOffset` to the effect's MIDI
    // operations; true when at least one note or pressure event was delivered.
    virtual bool fireMidiEvents(int32_t sampleOffset) = 0;
};
