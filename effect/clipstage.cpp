// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/clipstage.h"

CClipStage::CClipStage()
    : size(CShapeTable::kEntries), table(new CShapeTable(CShapeTable::kEntries))
{
}

CClipStage::~CClipStage()
{
    delete table;
}

void CClipStage::reset()
{
    table->select(0);
    output = 0.0;
}

void CClipStage::process(double x)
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
