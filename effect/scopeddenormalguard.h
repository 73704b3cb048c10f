// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

// Sets flush-to-zero and denormals-are-zero on the calling thread for the
// guard's lifetime and restores the previous mode afterwards. Whoever runs the
// audio path holds one around each processing call: the decaying tails of the
// circuit filters would otherwise turn into denormals, each of which costs the
// processor many times an ordinary operation. The mode belongs to the thread,
// so the effect never changes it for good on a thread that is not its own.
// A no-op on processors without an MXCSR.
class ScopedDenormalGuard
{
public:
#if defined(__x86_64__)
    static constexpr unsigned kFlushToZero = 0x8000;      // MXCSR bit 15
    static constexpr unsigned kDenormalsAreZero = 0x0040; // MXCSR bit 6

    ScopedDenormalGuard() : saved(_mm_getcsr())
    {
        _mm_setcsr(saved | kFlushToZero | kDenormalsAreZero);
    }
    ~ScopedDenormalGuard()
    {
        _mm_setcsr(saved);
    }
#else
    ScopedDenormalGuard() {}
#endif
    ScopedDenormalGuard(const ScopedDenormalGuard&) = delete;
    ScopedDenormalGuard& operator=(const ScopedDenormalGuard&) = delete;

#if defined(__x86_64__)
private:
    unsigned saved;
#endif
};
