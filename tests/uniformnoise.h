// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// White noise for tests and benchmarks: the same seed gives the same signal
// on every run and machine, so a failure can be replayed.

#include <cstddef>
#include <random>
#include <vector>

namespace orvex::test
{

// `length` samples spread evenly over -amplitude..amplitude.
template <typename T> std::vector<T> uniformNoise(size_t length, unsigned seed, T amplitude)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<T> sample(-amplitude, amplitude);
    std::vector<T> signal(length);
    for (T& s : signal)
        s = sample(random);
    return signal;
}

} // namespace orvex::test
