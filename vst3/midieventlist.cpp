// SPDX-License-Identifier: GPL-3.0-or-later
#include "vst3/midieventlist.h"

#include "framework/plugin.h"
#include "vst3/midibytes.h"

namespace Steinberg::Vst::Duzi2ZAZ3
{

bool deliverNoteEvent(CPlugIn* effect, const Event& event)
{
    switch (event.type)
    {
    // Channel and pitch are limited to 0..127, and the 0..1 velocity is scaled and truncated, so
    // 0.5 gives 63.
    case Event::kNoteOnEvent:
        if (effect != nullptr)
            effect->midiNoteOn(midiByte(event.noteOn.channel), midiByte(event.noteOn.pitch),
                               midiValueFromNormalized(event.noteOn.velocity));
        return true;
    case Event::kNoteOffEvent:
        if (effect != nullptr)
            effect->midiNoteOff(midiByte(event.noteOff.channel), midiByte(event.noteOff.pitch),
                                midiValueFromNormalized(event.noteOff.velocity), false);
        return true;
    case Event::kPolyPressureEvent:
        if (effect != nullptr)
            effect->midiMessage(midiByte(event.polyPressure.channel), 0xA0,
                                midiByte(event.polyPressure.pitch),
                                midiValueFromNormalized(event.polyPressure.pressure));
        return true;
    default:
        return false;
    }
}

CVSTMidiEventList::CVSTMidiEventList(CPlugIn* effect) : effect(effect) {}

void CVSTMidiEventList::setEventList(IEventList* events)
{
    eventList = events;
    // The index restarts so that the new list is walked from its first event.
    eventIndex = 0;
}

int32_t CVSTMidiEventList::getEventCount()
{
    // The count covers the whole list, events already delivered included.
    return eventList != nullptr ? eventList->getEventCount() : 0;
}

// eventIndex persists between calls, so each call resumes after the last event it consumed. The
// loop stops at the first event due later, or when getEvent fails past the end. Answers true if
// any note event was handled, even without an effect.
bool CVSTMidiEventList::fireMidiEvents(int32_t sampleOffset)
{
    bool delivered = false;
    if (eventList == nullptr)
        return delivered;
    Event event{};
    while (eventList->getEvent(eventIndex, event) == kResultOk &&
           event.sampleOffset <= sampleOffset)
    {
        if (deliverNoteEvent(effect, event))
            delivered = true;
        // Events of other types are consumed here too, so they never stall the walk.
        ++eventIndex;
    }
    return delivered;
}

} // namespace Steinberg::Vst::Duzi2ZAZ3
