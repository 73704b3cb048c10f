// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/scopeddenormalguard.h"

#include <gtest/gtest.h>

#include <cfloat>

#if defined(__x86_64__)
#include <xmmintrin.h>

namespace
{

constexpr unsigned kModeBits =
    ScopedDenormalGuard::kFlushToZero | ScopedDenormalGuard::kDenormalsAreZero;

// The low six bits of the MXCSR are sticky exception flags, not the mode.
constexpr unsigned kControlBits = ~0x3fu;

// Read through a volatile so that the product is not folded at compile time.
float halve(float x)
{
    volatile float v = x;
    return v * 0.5f;
}

TEST(ScopedDenormalGuard, FlushesInsideAndRestoresTheCallersModeAfter)
{
    const unsigned before = _mm_getcsr();
    _mm_setcsr(before & ~kModeBits);
    const unsigned callers = _mm_getcsr();
    EXPECT_NE(halve(FLT_MIN), 0.0f) << "a denormal result without the guard";
    {
        ScopedDenormalGuard guard;
        EXPECT_EQ(_mm_getcsr() & kModeBits, kModeBits);
        EXPECT_EQ(halve(FLT_MIN), 0.0f);
        {
            ScopedDenormalGuard nested;
        }
        EXPECT_EQ(_mm_getcsr() & kModeBits, kModeBits) << "a nested guard keeps the outer mode";
    }
    EXPECT_EQ(_mm_getcsr() & kControlBits, callers & kControlBits);
    _mm_setcsr(before);
}

} // namespace
#endif
