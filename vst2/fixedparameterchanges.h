// SPDX-License-Identifier: GPL-3.0-or-later
// This project's own compact version of the parameter-change containers a host hands to process.
#pragma once

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <array>
#include <vector>

namespace Steinberg {
namespace Vst {

/** One parameter's value changes within a block, kept in time order in a
    fixed array: filling it never allocates, so it can be used on the audio
    thread. When the array is full, a later point replaces the last one, so
    the block still ends on the newest value. */
class FixedParamValueQueue : public IParamValueQueue
{
public:
    static constexpr int32 kMaxPoints = 64;

    void reset(ParamID id);

    ParamID PLUGIN_API getParameterId() SMTG_OVERRIDE { return parameterId; }
    int32 PLUGIN_API getPointCount() SMTG_OVERRIDE { return pointCount; }
    tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) SMTG_OVERRIDE;
    tresult PLUGIN_API addPoint(int32 sampleOffset, ParamValue value, int32& index) SMTG_OVERRIDE;

    // Owned by its FixedParameterChanges for the owner's whole life: no counting.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE;
    uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return 1; }
    uint32 PLUGIN_API release() SMTG_OVERRIDE { return 1; }

private:
    struct Point
    {
        int32 sampleOffset;
        ParamValue value;
    };

    ParamID parameterId = kNoParamId;
    int32 pointCount = 0;
    std::array<Point, kMaxPoints> points{};
};

/** The set of changed parameters of one block, with room for a fixed number
    of parameters chosen before processing starts. */
class FixedParameterChanges : public IParameterChanges
{
public:
    /** Reserves room for that many parameters; call outside the audio thread. */
    explicit FixedParameterChanges(int32 capacity = 0);
    void setCapacity(int32 capacity);

    /** Empties the set for the next block (no deallocation). */
    void clear() { usedCount = 0; }

    int32 PLUGIN_API getParameterCount() SMTG_OVERRIDE { return usedCount; }
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) SMTG_OVERRIDE;
    /** The queue already holding the id, else a new one; null when the set is full. */
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) SMTG_OVERRIDE;

    // Owned by the wrapper for its whole life: no counting.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE;
    uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return 1; }
    uint32 PLUGIN_API release() SMTG_OVERRIDE { return 1; }

private:
    std::vector<FixedParamValueQueue> queues;
    int32 usedCount = 0;
};

} // namespace Vst
} // namespace Steinberg
