// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/controldescriptor.h"

#include <string>
#include <vector>

// The item names of an enum control in index order, as every format shows
// them: the comma-separated list taken as it is (no trimming; an empty list
// is one empty item), with a switch's SWITCH_OFF and SWITCH_ON read as OFF
// and ON.
std::vector<std::string> controlItems(const ControlDescriptor& control);
