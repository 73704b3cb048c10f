// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "effect/shapetable.h"

#include <cstdint>

// A memoryless clipping stage: the sample is looked up in a 101-point transfer
// curve over -1..+1 and interpolated linearly; beyond the ends the end
// segments' lines continue, so the output is not limited. Both curves invert.
// No allocation after construction.
class CClipStage
{
public:
    CClipStage();
    ~CClipStage();
    CClipStage(const CClipStage&) = delete;
    CClipStage& operator=(const CClipStage&) = delete;

    // 0 selects table A, 1 and 2 table B; anything else counts as 0.
    void selectTable(int32_t index) { table->select(index); }
    // Back to table A with a cleared output.
    void reset();

    void process(double x);
    double getOutput() const { return output; }

private:
    int32_t size;
    double output = 0.0;
    CShapeTable* table;
};
