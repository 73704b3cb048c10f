// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/controlmap.h"

#include <cstddef>

void ControlMap::build(const ControlList& list)
{
    const int count = list.count();
    controlCount = static_cast<uint32_t>(count);

    // assign discards the earlier contents, so a rebuild keeps no stale pointers; the two extra
    // records stay at their defaults here, and the two extra entries stay null.
    entries.assign(static_cast<size_t>(count) + 2, nullptr);
    exchangeRecords.assign(static_cast<size_t>(count) + 2, EditorUpdateRecord{});
    for (int i = 0; i < count; ++i)
    {
        ControlDescriptor* descriptor = list.at(i);
        entries[static_cast<size_t>(i)] = descriptor;
        exchangeRecords[static_cast<size_t>(i)].position = i;
        exchangeRecords[static_cast<size_t>(i)].controlId = descriptor->controlId;
    }
}

ControlDescriptor* ControlMap::at(int32_t position) const
{
    // The bound is controlCount, not the vector size, so the two null tail entries are never
    // handed out, and before build every position gives null.
    if (position < 0 || static_cast<uint32_t>(position) >= controlCount)
        return nullptr;
    return entries[static_cast<size_t>(position)];
}
