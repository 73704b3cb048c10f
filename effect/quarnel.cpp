// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/quarnel.h"

CQuarnel::CQuarnel()
{
    buildControls();
}

CQuarnel::~CQuarnel() = default;
