// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Two doubles processed together: the two allpass branches of a polyphase
// filter run side by side, one in each lane, so a sample costs the longer
// branch's chain of dependent steps instead of both chains one after the
// other. (A GCC/Clang vector type: SSE2 on x86-64, NEON on ARM64.)
using AllpassPair = double __attribute__((vector_size(16)));
