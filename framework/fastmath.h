// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstdint>

// Single-precision approximations of log2 and 2^x that work on the float's bit
// pattern. The volt/octave taper is computed with them wherever it appears
// (host parameter text, the host-to-effect conversion on the audio thread and
// the preset-to-host conversion), so all three agree to the last bit. The
// constants are given by their bit patterns because those patterns, not the
// rounded decimals, are what the taper's stored values were computed with.

namespace fastmath_detail
{
inline constexpr float fromBits(uint32_t bits)
{
    return std::bit_cast<float>(bits);
}
} // namespace fastmath_detail

// log2(x) for x > 0, to within about 2e-4. A non-positive input gives a
// meaningless result, never undefined behaviour.
inline float fastlog2(float x)
{
    using fastmath_detail::fromBits;
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const float mantissa = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F000000u);
    const float y = static_cast<float>(bits) * fromBits(0x34000000u);    // 2^-23
    return y - fromBits(0x42F87377u)                                     // 124.22552
           - fromBits(0x3FBFBF75u) * mantissa                            // 1.4980303
           - fromBits(0x3FDCE9A3u) / (fromBits(0x3EB444F9u) + mantissa); // 1.72588, 0.35208872
}

// 2^p, to within about 1e-4 relative. Below -126 the result is that of -126
// (the smallest normal float); above 128 that of 128 (the largest finite
// float), which also keeps the integer conversion below from overflowing.
// NaN passes through.
inline float fastpow2(float p)
{
    using fastmath_detail::fromBits;
    if (p != p)
        return p;
    const float offset = p < 0.0f ? 1.0f : 0.0f;
    float clipped = p < -126.0f ? -126.0f : p;
    if (clipped > 128.0f)
        clipped = 128.0f;
    const int32_t whole = static_cast<int32_t>(clipped);
    const float z = clipped - static_cast<float>(whole) + offset;
    const float v = (clipped + fromBits(0x42F28C51u)                       // 121.274055
                     + fromBits(0x41DDD2FEu) / (fromBits(0x409AF5F8u) - z) // 27.728024, 4.8425255
                     - fromBits(0x3FBEBC8Du) * z)                          // 1.4901291
                    * fromBits(0x4B000000u);                               // 2^23
    return std::bit_cast<float>(static_cast<uint32_t>(static_cast<int64_t>(v)));
}
