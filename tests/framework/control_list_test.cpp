// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/controllist.h"
#include "framework/controlmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// Only the id and the name are set; every other field keeps the default that a fresh descriptor
// holds, which the next test pins down.
ControlDescriptor namedDescriptor(uint32_t id, const char* name)
{
    ControlDescriptor descriptor;
    descriptor.controlId = id;
    descriptor.name = name;
    return descriptor;
}

} // namespace

// These are the defaults every other test leans on. There is no value type and metering is RMS.
// Smoothing is off, with a 100 ms time. The MIDI status is 176, a control change, on controller 3.
// The record index is -1, and no variable, meter source or update queue is bound.
TEST(ControlDescriptor, FreshDescriptorHoldsTheDocumentedDefaults)
{
    const ControlDescriptor d;
    EXPECT_EQ(d.kind, 0);
    EXPECT_EQ(d.valueType, NoValue);
    EXPECT_EQ(d.meterDetectMode, MeterRms);
    EXPECT_EQ(d.smoothTimeMs, 100.0f);
    EXPECT_FALSE(d.smoothEnabled);
    EXPECT_EQ(d.meterAttackMs, 10.0f);
    EXPECT_EQ(d.meterReleaseMs, 500.0f);
    EXPECT_EQ(d.midiStatus, 176u);
    EXPECT_EQ(d.midiController, 3u);
    EXPECT_EQ(d.recordIndex, -1);
    EXPECT_EQ(d.intVariable, nullptr);
    EXPECT_EQ(d.floatVariable, nullptr);
    EXPECT_EQ(d.doubleVariable, nullptr);
    EXPECT_EQ(d.enumVariable, nullptr);
    EXPECT_EQ(d.meterSource, nullptr);
    EXPECT_EQ(d.updateQueue, nullptr);
    // Texts start empty, in the descriptor's own buffers.
    EXPECT_EQ(d.name, d.nameBuffer);
    EXPECT_EQ(d.enumList, d.enumListBuffer);
    EXPECT_STREQ(d.name, "");
}

// The source is given smoother state on purpose. Each appended copy must keep the smoothing target
// and the preset values but start with a zero coefficient and zero states, so it does not carry on
// the source's glide.
TEST(ControlList, AppendedCopiesOwnTheirTextsAndStartWithAZeroSmoother)
{
    ControlDescriptor source = namedDescriptor(7, "Drive");
    source.units = "dB";
    source.enumList = "A,B";
    source.smoothTarget = 0.5f;
    source.smoothCoef = 0.9f;
    source.smoothState = 0.3f;
    source.smoothStateD = 0.3;
    source.presetValues[15] = 2.5;

    ControlList list;
    ControlDescriptor* first = list.append(source);
    ControlDescriptor* second = list.append(source);
    // Appending one source twice yields two separate descriptors, not one shared entry.
    ASSERT_NE(first, second);

    for (ControlDescriptor* copy : {first, second})
    {
        EXPECT_EQ(copy->name, copy->nameBuffer);
        EXPECT_EQ(copy->units, copy->unitsBuffer);
        EXPECT_EQ(copy->enumList, copy->enumListBuffer);
        EXPECT_STREQ(copy->name, "Drive");
        EXPECT_STREQ(copy->units, "dB");
        EXPECT_STREQ(copy->enumList, "A,B");
        EXPECT_EQ(copy->controlId, 7u);
        EXPECT_EQ(copy->presetValues[15], 2.5);
        EXPECT_EQ(copy->smoothTarget, 0.5f);
        EXPECT_EQ(copy->smoothCoef, 0.0f);
        EXPECT_EQ(copy->smoothState, 0.0f);
        EXPECT_EQ(copy->smoothStateD, 0.0);
    }

    // Writing into the first copy's own buffer leaves the second copy's name as it was, so each
    // copy holds its own text rather than a pointer shared with the source or with the other copy.
    std::strcpy(first->nameBuffer, "Changed");
    EXPECT_STREQ(second->name, "Drive");
}

// A text longer than the buffer is cut to 1023 characters plus the terminator. A null text becomes
// an empty string in the copy.
TEST(ControlDescriptor, CopyCutsLongTextsTo1023Characters)
{
    const std::string longText(5000, 'x');
    ControlDescriptor source;
    source.name = longText.c_str();
    source.extraText = nullptr;

    const ControlDescriptor copy(source);
    EXPECT_EQ(std::strlen(copy.name), 1023u);
    EXPECT_STREQ(copy.extraText, "");

    // A descriptor whose texts already sit in its own buffers copies cleanly
    // onto another and onto itself.
    ControlDescriptor other;
    other = copy;
    // On self-assignment the source and destination buffers are the same memory, so the copy must
    // not clear or overwrite the text before reading it; the length stays at 1023.
    other = other;
    EXPECT_EQ(std::strlen(other.name), 1023u);
    EXPECT_EQ(other.name, other.nameBuffer);
}

TEST(ControlList, CountAtRemoveAndClear)
{
    ControlList list;
    EXPECT_EQ(list.count(), 0);
    // at answers nullptr for any index outside 0..count-1, the empty list included.
    EXPECT_EQ(list.at(0), nullptr);

    for (uint32_t id : {10u, 11u, 12u, 13u})
        list.append(namedDescriptor(id, "c"));
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(list.at(-1), nullptr);
    EXPECT_EQ(list.at(4), nullptr);
    EXPECT_EQ(list.at(3)->controlId, 13u);

    // remove takes a control id, not a position. An id that is not in the list leaves the count
    // unchanged.
    list.remove(99); // not in the list
    EXPECT_EQ(list.count(), 4);

    // Removing the middle, then the head, then the tail covers each way of unlinking. Id 12 is
    // left, alone at position 0.
    list.remove(11); // middle
    list.remove(10); // head
    list.remove(13); // tail
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.at(0)->controlId, 12u);

    // An append after removals goes to the end, here position 1.
    list.append(namedDescriptor(14, "c"));
    EXPECT_EQ(list.at(1)->controlId, 14u);

    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.count(), 0);
}

// The map indexes list positions; its record array holds count() records plus two more for the
// joystick.
TEST(ControlMap, IndexesEveryPositionAndNumbersTheRecords)
{
    ControlMap map;
    EXPECT_FALSE(map.exists());
    EXPECT_EQ(map.at(0), nullptr);
    EXPECT_EQ(map.records(), nullptr);

    ControlList list;
    for (uint32_t i = 0; i < 24; ++i)
        list.append(namedDescriptor(100 + i, "c"));
    map.build(list);

    ASSERT_TRUE(map.exists());
    EXPECT_EQ(map.count(), 24u);
    for (int32_t i = 0; i < 24; ++i)
    {
        EXPECT_EQ(map.at(i), list.at(i));
        EXPECT_EQ(map.records()[i].position, i);
        EXPECT_EQ(map.records()[i].controlId, 100u + static_cast<uint32_t>(i));
        EXPECT_FALSE(map.records()[i].changed);
    }
    // The two joystick records follow the controls; they map to no control.
    EXPECT_EQ(map.at(24), nullptr);
    EXPECT_EQ(map.at(25), nullptr);
    EXPECT_EQ(map.at(-1), nullptr);
    // Record 25 is the second joystick record and carries control id 0.
    EXPECT_EQ(map.records()[25].controlId, 0u);

    // Rebuilding from a shorter list replaces the map.
    list.remove(100);
    // Building again after id 100 is removed renumbers from the front: the count drops to 23 and
    // record 0 now holds id 101.
    map.build(list);
    EXPECT_EQ(map.count(), 23u);
    EXPECT_EQ(map.records()[0].controlId, 101u);
}
