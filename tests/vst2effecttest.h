// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A test that drives a VST 2 effect through its dispatcher, as a host does;
// the fixture creates `effect` and closes it.

#include <pluginterfaces/fst/aeffectx.h>

#include <gtest/gtest.h>

#include <string>

namespace orvex::test
{

class Vst2EffectTest : public ::testing::Test
{
protected:
    VstIntPtr dispatch(int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    // A text the effect writes into a host buffer larger than any it may fill.
    std::string text(int opcode, int index = 0)
    {
        char buffer[256] = {};
        dispatch(opcode, index, 0, buffer);
        return buffer;
    }

    AEffect* effect = nullptr;
};

} // namespace orvex::test
