// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/controllist.h"
#include "framework/editorupdaterecord.h"

#include <cstdint>
#include <vector>

// Position-indexed access to an effect's registered controls, plus the editor
// exchange records that go with them. Built once registration is complete;
// after that, lookups are constant-time and safe on the audio thread.
class ControlMap
{
public:
    // Releases any earlier map and builds count + 2 entries and records from
    // `list`: entry and record i for list position i; the two extra records
    // carry the joystick axes and their map entries stay null.
    void build(const ControlList& list);

    bool exists() const { return !entries.empty(); }

    // Number of controls the map was built from.
    uint32_t count() const { return controlCount; }

    // The descriptor at list position `position`, or null when the map is
    // missing or the position is not a control.
    ControlDescriptor* at(int32_t position) const;

    // count + 2 records, or null before the map is built.
    EditorUpdateRecord* records()
    {
        return exchangeRecords.empty() ? nullptr : exchangeRecords.data();
    }

private:
    std::vector<ControlDescriptor*> entries;
    std::vector<EditorUpdateRecord> exchangeRecords;
    uint32_t controlCount = 0;
};
