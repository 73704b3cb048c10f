// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/clipstage.h"

// The stage owns its table, allocated once here so processing never allocates, and freed in the
// destructor.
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
