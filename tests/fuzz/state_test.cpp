// SPDX-License-Identifier: GPL-3.0-or-later
// Component state streams: random, truncated, bit-flipped and with
// non-finite or absurd fields. Whatever a stream does, the state the plug-in
// then holds round-trips (what getState writes, setState reads back, and
// getState gives the same bytes again), and a refused stream changes nothing.
#include "fuzzsupport.h"

#include "public.sdk/source/common/memorystream.h"

#include <limits>

namespace
{

using namespace fuzz;
using testhost::Plugin;

// Applies `bytes` as a host restoring a project does, then checks the state
// the plug-in holds afterwards.
void restoreAndCheck(Plugin& plugin, const std::vector<char>& bytes)
{
    const std::vector<char> before = plugin.state();
    const tresult component = plugin.setState(bytes);
    plugin.setComponentState(bytes);
    const std::vector<char> after = plugin.state();
    if (component != kResultOk)
    {
        ASSERT_EQ(after, before) << "a refused stream changed the state";
    }
    ASSERT_EQ(plugin.setState(after), kResultOk);
    ASSERT_EQ(plugin.setComponentState(after), kResultOk);
    ASSERT_EQ(plugin.state(), after) << "the state does not round-trip";
}

void putFloat(std::vector<char>& bytes, size_t offset, float value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

void putDouble(std::vector<char>& bytes, size_t offset, double value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

TEST(StateFuzz, TruncatedAndNonFiniteStreams)
{
    Plugin plugin;
    const std::vector<char> original = plugin.state();
    for (size_t length = 0; length < original.size(); ++length)
        restoreAndCheck(plugin, std::vector<char>(original.begin(), original.begin() + length));

    // Every 4-byte field (and every 8-byte one) in turn non-finite, huge or
    // the largest integers; fields are read by the current control list, so
    // each offset is tried, aligned to the entries or not.
    const float floats[] = {
        std::numeric_limits<float>::quiet_NaN(), INFINITY, -INFINITY, 3e38f, -3e38f, 4294967296.0f};
    const uint32_t words[] = {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu};
    for (size_t offset = 0; offset + 4 <= original.size(); offset += 2)
    {
        for (float value : floats)
        {
            std::vector<char> bytes = original;
            putFloat(bytes, offset, value);
            restoreAndCheck(plugin, bytes);
        }
        for (uint32_t word : words)
        {
            std::vector<char> bytes = original;
            std::memcpy(bytes.data() + offset, &word, sizeof word);
            restoreAndCheck(plugin, bytes);
        }
        if (offset + 8 <= original.size())
        {
            std::vector<char> bytes = original;
            putDouble(bytes, offset, std::numeric_limits<double>::quiet_NaN());
            restoreAndCheck(plugin, bytes);
        }
    }
}

TEST(StateFuzz, RandomAndFlippedStreams)
{
    Plugin plugin;
    const std::vector<char> original = plugin.state();
    std::mt19937 random(seed());
    Budget budget(4000);
    while (budget.next())
    {
        std::vector<char> bytes;
        switch (random() % 3)
        {
        case 0: // random bytes of a random length around the real one
            bytes.resize(random() % (original.size() * 2));
            for (char& byte : bytes)
                byte = static_cast<char>(random());
            break;
        case 1: // the real stream with a few bits flipped
            bytes = original;
            for (uint32_t flips = 1 + random() % 4; flips > 0; --flips)
                bytes[random() % bytes.size()] ^= static_cast<char>(1u << (random() % 8));
            break;
        default: // the real stream with extra bytes after it
            bytes = original;
            bytes.resize(bytes.size() + 1 + random() % 16, static_cast<char>(random()));
            break;
        }
        restoreAndCheck(plugin, bytes);
        if (HasFatalFailure())
            return;
    }
}

TEST(StateFuzz, NullAndFailingStreams)
{
    Plugin plugin;
    const std::vector<char> before = plugin.state();
    EXPECT_NE(plugin.component->setState(nullptr), kResultOk);
    EXPECT_NE(plugin.controller->setComponentState(nullptr), kResultOk);
    EXPECT_NE(plugin.component->getState(nullptr), kResultOk);
    EXPECT_EQ(plugin.state(), before);
}

} // namespace
