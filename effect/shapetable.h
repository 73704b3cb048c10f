// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// One transfer curve of a clipping stage: 101 output values sampled at
// x = -1 + 0.02 k. The values are constant program data; a table only points
// at one of them and never owns it.
class CShapeTable
{
public:
    static constexpr int32_t kEntries = 101;

    // Index 0 is the soft curve (table A), 1 and 2 the folding curve (table B);
    // any other index counts as 0.
    static const double* curve(int32_t index);

    explicit CShapeTable(int32_t count);

    void select(int32_t index) { values = curve(index); }

    int32_t count;
    const double* values;
};
