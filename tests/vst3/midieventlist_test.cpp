// SPDX-License-Identifier: GPL-3.0-or-later
// Delivery of the block's MIDI events to the effect at their sample offsets.
#include "framework/plugin.h"
#include "tests/hostlists.h"
#include "vst3/midieventlist.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using Steinberg::Vst::Duzi2ZAZ3::CVSTMidiEventList;

namespace
{

// Records each MIDI call the list makes as text, so the tests compare delivery order and values as
// strings.
class MidiRecorder : public CPlugIn
{
public:
    std::vector<std::string> calls;

    bool midiNoteOn(uint32_t channel, uint32_t note, uint32_t velocity) override
    {
        calls.push_back("on " + std::to_string(channel) + " " + std::to_string(note) + " " +
                        std::to_string(velocity));
        return true;
    }
    bool midiNoteOff(uint32_t channel, uint32_t note, uint32_t velocity, bool all) override
    {
        calls.push_back("off " + std::to_string(channel) + " " + std::to_string(note) + " " +
                        std::to_string(velocity) + (all ? " all" : ""));
        return true;
    }
    bool midiMessage(uint8_t channel, uint8_t status, uint8_t data1, uint8_t data2) override
    {
        calls.push_back("msg " + std::to_string(channel) + " " + std::to_string(status) + " " +
                        std::to_string(data1) + " " + std::to_string(data2));
        return true;
    }
};

// A note-on with every other field zeroed; the channel defaults to 0.
Event noteOn(int32 offset, int16 pitch, float velocity, int16 channel = 0)
{
    Event e{};
    e.type = Event::kNoteOnEvent;
    e.sampleOffset = offset;
    e.noteOn.channel = channel;
    e.noteOn.pitch = pitch;
    e.noteOn.velocity = velocity;
    return e;
}

} // namespace

TEST(MidiEventList, DeliversEventsAtTheirOffsets)
{
    MidiRecorder effect;
    CVSTMidiEventList list(&effect);
    EXPECT_EQ(list.getEventCount(), 0);
    // With no list set there is nothing to fire, so the call reports false.
    EXPECT_FALSE(list.fireMidiEvents(0));

    orvex::test::EventList events;
    events.events.push_back(noteOn(0, 60, 1.0f, 2));
    // Zero-initialized, so this note-off sits at sample offset 0 next to the note-on.
    Event off{};
    off.type = Event::kNoteOffEvent;
    off.noteOff.channel = 2;
    off.noteOff.pitch = 60;
    off.noteOff.velocity = 0.5f;
    events.events.push_back(off);
    Event pressure{};
    pressure.type = Event::kPolyPressureEvent;
    pressure.sampleOffset = 5;
    pressure.polyPressure.channel = 1;
    pressure.polyPressure.pitch = 64;
    pressure.polyPressure.pressure = 0.25f;
    events.events.push_back(pressure);
    list.setEventList(&events);
    EXPECT_EQ(list.getEventCount(), 3);

    EXPECT_TRUE(list.fireMidiEvents(0));
    // Velocities are scaled by 127 and truncated: 1.0 gives 127, 0.5 gives 63.5, delivered as 63.
    EXPECT_EQ(effect.calls, (std::vector<std::string>{"on 2 60 127", "off 2 60 63"}));
    // Nothing is due at offsets 1 to 4, so each call reports false.
    for (int32 offset = 1; offset < 5; ++offset)
        EXPECT_FALSE(list.fireMidiEvents(offset));
    EXPECT_EQ(effect.calls.size(), 2u);
    EXPECT_TRUE(list.fireMidiEvents(5));
    // Poly pressure becomes MIDI status 160 with the channel passed separately; 0.25 × 127 = 31.75
    // becomes 31.
    EXPECT_EQ(effect.calls.back(), "msg 1 160 64 31");

    // Re-arming starts over at the first event.
    list.setEventList(&events);
    EXPECT_TRUE(list.fireMidiEvents(0));
    // Two calls from the first pass, one at offset 5, and two more after re-arming make 5.
    EXPECT_EQ(effect.calls.size(), 5u);
}

// Each case uses a fresh recorder and list and must give exactly one call.
TEST(MidiEventList, LimitsHostValuesToSevenBits)
{
    const struct
    {
        int16 channel;
        int16 pitch;
        float velocity;
        const char* expected;
    } cases[] = {
        {0, 64, 0.5f, "on 0 64 63"},
        {0, 64, 1.5f, "on 0 64 127"},
        {0, 64, -0.2f, "on 0 64 0"},
        {0, 64, std::numeric_limits<float>::quiet_NaN(), "on 0 64 0"},
        {-3, 300, 1.0f, "on 0 127 127"},
    };
    for (const auto& c : cases)
    {
        MidiRecorder effect;
        CVSTMidiEventList list(&effect);
        orvex::test::EventList events;
        events.events.push_back(noteOn(0, c.pitch, c.velocity, c.channel));
        list.setEventList(&events);
        list.fireMidiEvents(0);
        ASSERT_EQ(effect.calls.size(), 1u);
        EXPECT_EQ(effect.calls[0], c.expected);
    }
}

TEST(MidiEventList, LateEventsAreDeliveredNotLost)
{
    MidiRecorder effect;
    CVSTMidiEventList list(&effect);
    orvex::test::EventList events;
    // Offsets arrive out of order: 3, then 2, then 5.
    events.events = {noteOn(3, 60, 1.0f), noteOn(2, 62, 1.0f), noteOn(5, 64, 1.0f)};
    list.setEventList(&events);
    EXPECT_FALSE(list.fireMidiEvents(0));
    // At offset 3 the event at 3 and the later-listed event at 2 are both delivered, in list
    // order.
    EXPECT_TRUE(list.fireMidiEvents(3));
    EXPECT_EQ(effect.calls, (std::vector<std::string>{"on 0 60 127", "on 0 62 127"}));
    EXPECT_TRUE(list.fireMidiEvents(5));
    EXPECT_EQ(effect.calls.size(), 3u);
}

TEST(MidiEventList, OtherEventTypesAreConsumedWithoutDelivery)
{
    MidiRecorder effect;
    CVSTMidiEventList list(&effect);
    orvex::test::EventList events;
    Event data{};
    data.type = Event::kDataEvent;
    events.events = {data, noteOn(0, 60, 1.0f)};
    list.setEventList(&events);
    // The data event produces no call, yet firing still reports true for the note that follows.
    EXPECT_TRUE(list.fireMidiEvents(0));
    EXPECT_EQ(effect.calls, (std::vector<std::string>{"on 0 60 127"}));

    // Without an effect the notes are still reported as delivered.
    CVSTMidiEventList detached(nullptr);
    detached.setEventList(&events);
    // A list without an effect still reports its due events as delivered.
    EXPECT_TRUE(detached.fireMidiEvents(0));
}
