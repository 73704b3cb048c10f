// SPDX-License-Identifier: GPL-3.0-or-later
// The LV2 state: the same bytes as the VST 3 component state, saved and
// restored through lilv, and refused whole when they are not sound.
#include "lv2host.h"

#include "effect/quarnel.h"
#include "framework/componentstate.h"
#include "lv2/orvexuris.h"
#include "lv2/portlayout.h"
#include "tests/host/testhost.h"

#include <lv2/atom/atom.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace
{

using lv2host::Audio;
using lv2host::Instance;
using lv2host::UridMap;
using lv2host::World;

// 64 frames of constant 0.1 on the left and -0.1 on the right, enough for one run that applies the
// ports.
const Audio kBlock = {std::vector<float>(64, 0.1f), std::vector<float>(64, -0.1f)};

// Every control away from its default: floats at 37 % of their range, items
// at their last.
void setEveryControl(Instance& instance, const CPlugIn& effect)
{
    // Example: a float control with range 0 to 10 gets 3.7; an item control gets maxValue, its
    // last item.
    const PortLayout layout(effect);
    for (const PortLayout::Port& port : layout.ports())
    {
        if (port.kind != PortLayout::ControlInput)
            continue;
        const ControlDescriptor& control = *effect.getControl(port.position);
        instance.control(port.symbol) =
            control.valueType == EnumValue
                ? control.maxValue
                : control.minValue + 0.37f * (control.maxValue - control.minValue);
    }
}

// EXPECT rather than ASSERT, so an unreadable state is reported and the caller still gets whatever
// readComponentState left in state.
ComponentState parse(const std::vector<uint8_t>& bytes, const CPlugIn& effect)
{
    ComponentState state;
    ByteStateSource source(bytes.data(), bytes.size());
    EXPECT_TRUE(readComponentState(source, effect, state));
    return state;
}

// saved gets every control changed and enabled at 0, and then one block so the plug-in takes up
// those ports; restored runs one block at its defaults. Members are built in declaration order, so
// both instances exist before SetUp.
class Lv2State : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved.connectAll();
        setEveryControl(saved, effect);
        saved.control("enabled") = 0.0f;
        saved.process(kBlock);
        restored.connectAll();
        restored.process(kBlock);
    }

    CQuarnel effect;
    Instance saved{48000.0};
    Instance restored{48000.0};
};

TEST_F(Lv2State, SavedAndRestoredThroughLilvRestoresEveryControlAndPort)
{
    LilvState* state = saved.saveState();
    ASSERT_NE(state, nullptr);
    // Through text, as a host stores it in a project.
    World& world = World::get();
    // Writes the state as text under a subject URI, then parses it back as a new state, so the
    // restore sees only what survived the text form.
    char* text = lilv_state_to_string(world.world, &world.urids.mapFeature,
                                      &world.urids.unmapFeature, state, "urn:orvex:test", nullptr);
    lilv_state_free(state);
    LilvState* loaded = lilv_state_new_from_string(world.world, &world.urids.mapFeature, text);
    lilv_free(text);
    ASSERT_NE(loaded, nullptr);
    restored.restoreState(loaded);
    lilv_state_free(loaded);

    const std::vector<uint8_t> expected = saved.componentState();
    EXPECT_EQ(restored.componentState(), expected);
    // Compares every port slot, audio ports included; audio ports keep the zeros from the
    // constructor in both instances.
    for (uint32_t port = 0; port < saved.portCount(); ++port)
        EXPECT_EQ(restored.controlAt(port), saved.controlAt(port)) << "port " << port;
    // Ports and state agree: running with the restored ports changes nothing.
    restored.process(kBlock);
    EXPECT_EQ(restored.componentState(), expected);
    // bypass is true because enabled was set to 0 in saved.
    EXPECT_TRUE(parse(expected, effect).bypass);
}

// Control ports are the host's: a host that restores the properties but
// leaves its ports as they were gets the effect back until the next block,
// which applies the ports, so that ports and effect agree again.
TEST_F(Lv2State, PropertiesAloneRestoreTheEffectUntilTheNextBlockAppliesThePorts)
{
    // Properties only: the component state matches at once, although restored's ports still hold
    // its own values.
    LilvState* state = saved.saveState();
    ASSERT_NE(state, nullptr);
    restored.restoreState(state, false);
    lilv_state_free(state);
    EXPECT_EQ(restored.componentState(), saved.componentState());

    // After one block, every control must equal restored's port value, and bypass must be false
    // because restored's enabled port was never set to 0.
    restored.control("gain") = 0.5f;
    restored.process(kBlock);
    const ComponentState after = parse(restored.componentState(), effect);
    const PortLayout layout(effect);
    for (const PortLayout::Port& port : layout.ports())
    {
        if (port.kind != PortLayout::ControlInput)
            continue;
        EXPECT_EQ(after.values[static_cast<size_t>(port.position)], restored.control(port.symbol))
            << port.symbol;
    }
    EXPECT_FALSE(after.bypass);
}

// The LV2 bytes must be accepted by the VST 3 processor and come back from it unchanged.
TEST_F(Lv2State, HoldsTheVst3ComponentStateBytes)
{
    const std::vector<uint8_t> lv2Bytes = saved.componentState();
    testhost::Plugin vst3;
    ASSERT_EQ(vst3.setState(std::vector<char>(lv2Bytes.begin(), lv2Bytes.end())),
              Steinberg::kResultOk);
    const std::vector<char> vst3Bytes = vst3.state();
    EXPECT_EQ(std::vector<uint8_t>(vst3Bytes.begin(), vst3Bytes.end()), lv2Bytes);
}

// A restore that hands the plug-in one property as given.
struct Property
{
    // The value handed to the plug-in, its atom type URI, and whether the property exists at all;
    // present false makes the retrieve callback report it missing.
    std::vector<uint8_t> bytes;
    const char* type = LV2_ATOM__Chunk;
    bool present = true;
};

// Calls the plug-in's restore directly with a retrieve callback that answers only the component
// state key. Empty bytes come back as a non-null pointer with size 0, so an empty chunk is tested
// apart from a missing one. The const_cast is needed only because the handle parameter is
// non-const.
LV2_State_Status restoreProperty(Instance& instance, const Property& property)
{
    const auto retrieve = [](LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                             uint32_t* flags) -> const void*
    {
        const auto* given = static_cast<const Property*>(handle);
        UridMap& urids = World::get().urids;
        if (!given->present || key != urids.map(OrvexLv2::kComponentStateUri))
            return nullptr;
        *size = given->bytes.size();
        *type = urids.map(given->type);
        *flags = LV2_STATE_IS_POD;
        return given->bytes.empty() ? "" : static_cast<const void*>(given->bytes.data());
    };
    return instance.stateInterface()->restore(lilv_instance_get_handle(instance.get()), retrieve,
                                              const_cast<Property*>(&property), 0,
                                              World::get().features);
}

TEST_F(Lv2State, UnsoundPropertiesAreRefusedWholeAndChangeNothing)
{
    const std::vector<uint8_t> good = saved.componentState();
    const std::vector<uint8_t> before = restored.componentState();
    // Refused inputs: good bytes typed as Int or String, an absent property, and an empty chunk;
    // truncated copies are added below.
    std::vector<Property> refused = {
        {good, LV2_ATOM__Int},
        {good, LV2_ATOM__String},
        {{}, LV2_ATOM__Chunk, false},
        {{}},
    };
    // Cut anywhere inside a field: the header, a control, bypass, joystick.
    const size_t size = good.size();
    for (const size_t length :
         {size_t{1}, size_t{7}, size_t{8}, size_t{11}, size_t{50}, size - 11, size - 9, size - 1})
        refused.push_back({std::vector<uint8_t>(good.begin(), good.begin() + length)});
    // Each refusal must return an error and leave the component state byte for byte as it was.
    for (const Property& property : refused)
    {
        EXPECT_NE(restoreProperty(restored, property), LV2_STATE_SUCCESS)
            << property.bytes.size() << " bytes of " << property.type;
        EXPECT_EQ(restored.componentState(), before);
    }
}

TEST_F(Lv2State, ValuesOutsideTheirRangeAreLimited)
{
    std::vector<uint8_t> bytes = saved.componentState();
    // put copies a value's raw bytes over the state at an offset. The controls start at byte 8 and
    // take 4 bytes each, so a control's offset is 8 plus 4 times its index.
    const auto put = [&bytes](size_t offset, auto value)
    { std::memcpy(bytes.data() + offset, &value, sizeof value); };
    const size_t controls = 8;
    put(controls + 4 * QuarnelControl::Gain, std::numeric_limits<float>::quiet_NaN());
    put(controls + 4 * QuarnelControl::Volume, 1e30f);
    put(controls + 4 * QuarnelControl::NG2Threshold, -std::numeric_limits<float>::infinity());
    put(controls + 4 * QuarnelControl::TSType, uint32_t{4000000000u});
    // A NaN written just past the control block must not survive; the check below expects
    // joystickX at 0.
    put(controls + 4 * kQuarnelControlCount + 2, std::numeric_limits<float>::quiet_NaN());
    // Out-of-range values are limited, not refused: the whole restore succeeds. The expected
    // values below are what each slot must hold afterwards.
    ASSERT_EQ(restoreProperty(restored, {bytes}), LV2_STATE_SUCCESS);

    const ComponentState state = parse(restored.componentState(), effect);
    EXPECT_EQ(state.values[QuarnelControl::Gain], 0.05f);
    EXPECT_EQ(state.values[QuarnelControl::Volume], 2.0f);
    EXPECT_EQ(state.values[QuarnelControl::NG2Threshold], -70.0f);
    EXPECT_EQ(state.values[QuarnelControl::TSType], 19.0f);
    EXPECT_EQ(state.joystickX, 0.0f);
    // The limited values must also give finite audio.
    const Audio output = restored.process(kBlock);
    for (float sample : output[0])
        ASSERT_TRUE(std::isfinite(sample));
}

// LV2 lets a host save while the audio thread runs: a save sees the effect
// between blocks, never halfway through applying one.
TEST(Lv2StateWhileRunning, EverySaveHoldsAWholeBlocksSettings)
{
    // The audio thread runs 200 blocks, and each block changes gain and ts_type together.
    // Meanwhile the main thread saves repeatedly, and every save must show a pair from one block:
    // (0.05, 0) before the first block, (0.5, 5) or (0.25, 7) after.
    CQuarnel effect;
    Instance instance(48000.0);
    instance.connectAll();
    std::atomic<bool> running{true};
    std::thread audio(
        [&]
        {
            for (int block = 0; block < 200; ++block)
            {
                // Two settings that always change together.
                const bool odd = block % 2 != 0;
                instance.control("gain") = odd ? 0.5f : 0.25f;
                instance.control("ts_type") = odd ? 5.0f : 7.0f;
                instance.process(kBlock);
            }
            // The atomic flag ends the save loop once the last block has run.
            running = false;
        });
    int saves = 0;
    while (running)
    {
        const ComponentState state = parse(instance.componentState(), effect);
        const float gain = state.values[QuarnelControl::Gain];
        const float toneStack = state.values[QuarnelControl::TSType];
        // Before the first block the defaults (0.05, 0).
        if (gain == 0.05f)
            EXPECT_EQ(toneStack, 0.0f);
        else
            EXPECT_EQ(toneStack, gain == 0.5f ? 5.0f : 7.0f) << "gain " << gain;
        ++saves;
    }
    // Joined before instance goes out of scope, so no run can outlive the plug-in.
    audio.join();
    EXPECT_GT(saves, 0);
}

TEST(Lv2StateWithoutUrids, IsNeitherSavedNorRestored)
{
    // Null features means no URID map. The save must then return LV2_STATE_ERR_NO_FEATURE without
    // calling store, so a null store handle is enough.
    Instance instance(48000.0, nullptr);
    ASSERT_NE(instance.get(), nullptr);
    instance.connectAll();
    instance.process(kBlock);
    const auto store = [](LV2_State_Handle, uint32_t, const void*, size_t, uint32_t,
                          uint32_t) -> LV2_State_Status
    {
        ADD_FAILURE() << "stored a property without a URID map";
        return LV2_STATE_SUCCESS;
    };
    EXPECT_EQ(instance.stateInterface()->save(lilv_instance_get_handle(instance.get()), store,
                                              nullptr, 0, nullptr),
              LV2_STATE_ERR_NO_FEATURE);
}

} // namespace
