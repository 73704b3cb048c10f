// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A designed impulse response: length doubles, zero at construction.
class CImpulseBuffer
{
public:
    explicit CImpulseBuffer(int32_t length) : length(length), data(static_cast<size_t>(length)) {}

    double& operator[](int32_t i) { return data[static_cast<size_t>(i)]; }
    double operator[](int32_t i) const { return data[static_cast<size_t>(i)]; }
    int32_t size() const { return length; }

private:
    int32_t length;
    std::vector<double> data;
};
