// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "canvas.h"

#include <memory>

namespace orvex::bitmaps {

// Background for a nine-part tiled bitmap: the corners are drawn as they
// are and the edges and middle are repeated, so everything outside the
// corners stays the same along the direction it is repeated in.
std::unique_ptr<Canvas> paintTiledPanel(int width, int height, int left, int top, int right, int bottom);

// A recessed frame around a group of controls, transparent outside its
// rounded corners.
std::unique_ptr<Canvas> paintGroupFrame(int width, int height);

}  // namespace orvex::bitmaps
