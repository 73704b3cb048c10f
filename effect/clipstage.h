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

    // Inline: the chain calls it eight times per frame.
    void process(double x)
    {
        const double* t = table->values;
        const int32_t last = size - 1;
        // The segment index is x * 50 + 50 truncated toward zero. Comparing the
        // unrounded position first keeps the conversion to int in range for any
        // input (and sends a NaN down the extrapolation branch, where it stays NaN).
        const double position = x * 50.0 + 50.0;
        if (!(position > -1.0))
        {
            output = (t[1] - t[0]) / 0.02 * (x + 1.0) + t[0];
            return;
        }
        if (position >= last)
        {
            output = (t[last] - t[last - 1]) / 0.02 * (x - 1.0) + t[last];
            return;
        }
        const int32_t k = static_cast<int32_t>(position);
        output = (x + 1.0 - k * 0.02) * ((t[k + 1] - t[k]) * 50.0) + t[k];
    }
    double getOutput() const { return output; }

private:
    int32_t size;
    double output = 0.0;
    CShapeTable* table;
};
