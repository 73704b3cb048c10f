// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the fuzz tests share: a seeded random source, a time budget per
// surface, the values a careless or hostile host passes, and one process
// call's buffers that the test can make as wrong as a host could.
//
// Every surface fails on a sanitizer report (the Asan build aborts), on an
// exception that leaves the plug-in (GoogleTest reports it as thrown in the
// test body), on non-finite output and on a state that does not round-trip.
#include "testhost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace fuzz
{

using namespace Steinberg;
using namespace Steinberg::Vst;

// Fixed, so that a failure reproduces; ORVEX_FUZZ_SEED picks another one
// when exploring.
inline uint32_t seed()
{
    const char* chosen = std::getenv("ORVEX_FUZZ_SEED");
    return chosen != nullptr ? static_cast<uint32_t>(std::strtoul(chosen, nullptr, 10)) : 20261213u;
}

// Each surface runs until it has made `maxRounds` rounds or spent its
// seconds (2 unless ORVEX_FUZZ_SECONDS asks for more), so CI stays fast in
// the sanitizer build while a longer run can go much further.
class Budget
{
public:
    explicit Budget(long maxRounds) : maxRounds(maxRounds)
    {
        if (const char* chosen = std::getenv("ORVEX_FUZZ_SECONDS"))
        {
            seconds = std::strtod(chosen, nullptr);
            this->maxRounds = std::numeric_limits<long>::max();
        }
    }

    bool next()
    {
        const double spent =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return rounds++ < maxRounds && spent < seconds;
    }

    long done() const { return rounds; }

private:
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double seconds = 2.0;
    long maxRounds;
    long rounds = 0;
};

// Values a host passes where a normalized value, a rate or a sample belongs.
inline const std::vector<double>& hostileValues()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    static const std::vector<double> values = {0.0,
                                               1.0,
                                               0.5,
                                               -0.0,
                                               -0.5,
                                               1.5,
                                               -1.0,
                                               2.0,
                                               1e9,
                                               -1e9,
                                               1e300,
                                               -1e300,
                                               std::numeric_limits<double>::max(),
                                               -std::numeric_limits<double>::max(),
                                               std::numeric_limits<double>::min(),
                                               std::numeric_limits<double>::denorm_min(),
                                               -std::numeric_limits<double>::denorm_min(),
                                               1.0 + 1e-15,
                                               -1e-15,
                                               4294967296.0,
                                               2147483648.0,
                                               inf,
                                               -inf,
                                               nan,
                                               -nan};
    return values;
}

// Half from the table above, a quarter near 0..1, a quarter any bit pattern.
inline double hostileValue(std::mt19937& random)
{
    const auto& table = hostileValues();
    switch (random() % 4)
    {
    case 0:
    case 1:
        return table[random() % table.size()];
    case 2:
        return std::uniform_real_distribution<double>(-0.5, 1.5)(random);
    default:
    {
        const uint64_t bits = (static_cast<uint64_t>(random()) << 32) | random();
        double value = 0.0;
        static_assert(sizeof value == sizeof bits);
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    }
}

inline int32 hostileInt(std::mt19937& random)
{
    static const int32 table[] = {
        0,     1,      -1,      2,       127,       128,       255,           256,
        65535, -32768, 1 << 20, 1 << 30, INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 1};
    if (random() % 2 == 0)
        return table[random() % (sizeof table / sizeof table[0])];
    return static_cast<int32>(random());
}

// The parameters the plug-in reports, in its order.
inline std::vector<ParameterInfo> reportedParameters(IEditController* controller)
{
    std::vector<ParameterInfo> infos;
    const int32 count = controller->getParameterCount();
    for (int32 i = 0; i < count; ++i)
    {
        ParameterInfo info{};
        if (controller->getParameterInfo(i, info) == kResultOk)
            infos.push_back(info);
    }
    return infos;
}

inline ParamID parameterNamed(IEditController* controller, const std::string& title)
{
    for (const ParameterInfo& info : reportedParameters(controller))
        if (testhost::ascii(info.title) == title)
            return info.id;
    ADD_FAILURE() << "no parameter " << title;
    return 0;
}

// One process call's buffers and data, each part as a host may get it
// wrong. Output buffers start filled with a value no effect writes, so a
// test sees which samples were written.
struct Block
{
    static constexpr float kUnwritten = 12345.0f;

    Block(int32 channels, int32 frames, float input = 0.25f)
        : in(static_cast<size_t>(channels),
             std::vector<float>(static_cast<size_t>(std::max(frames, 0)), input)),
          out(static_cast<size_t>(channels),
              std::vector<float>(static_cast<size_t>(std::max(frames, 0)), kUnwritten))
    {
        for (int32 c = 0; c < channels; ++c)
        {
            inPointers.push_back(in[static_cast<size_t>(c)].data());
            outPointers.push_back(out[static_cast<size_t>(c)].data());
        }
        inBus.numChannels = channels;
        inBus.channelBuffers32 = inPointers.data();
        outBus.numChannels = channels;
        outBus.channelBuffers32 = outPointers.data();
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = frames;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
    }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    // True when every output sample was written and is finite.
    bool writtenAndFinite() const
    {
        for (const auto& channel : out)
            for (float x : channel)
                if (x == kUnwritten || !std::isfinite(x))
                    return false;
        return true;
    }

    bool untouched() const
    {
        for (const auto& channel : out)
            for (float x : channel)
                if (x != kUnwritten)
                    return false;
        return true;
    }

    bool silent() const
    {
        for (const auto& channel : out)
            for (float x : channel)
                if (x != 0.0f)
                    return false;
        return true;
    }

    testhost::Audio in;
    testhost::Audio out;
    std::vector<float*> inPointers;
    std::vector<float*> outPointers;
    AudioBusBuffers inBus{};
    AudioBusBuffers outBus{};
    ProcessData data;
};

} // namespace fuzz
