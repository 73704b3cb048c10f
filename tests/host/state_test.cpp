// SPDX-License-Identifier: GPL-3.0-or-later
// Saving and restoring the component state the way a host does with a
// project: getState, then setState and setComponentState with the bytes.
#include "testhost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace testhost;

namespace
{

// The stream of the fuzz: 8-byte version, 24 four-byte entries (float
// controls and uint32 items), int16 bypass, float32 joystick X and Y, then
// the uint32 item of Quality, the control added later (parameter id 24), and
// the float32 editor zoom.
constexpr size_t kControls = 24;
constexpr size_t kBypassOffset = 8 + 4 * kControls;
constexpr size_t kJoystickOffset = kBypassOffset + 2;
constexpr size_t kQualityOffset = kJoystickOffset + 8;
constexpr size_t kZoomOffset = kQualityOffset + 4;
constexpr size_t kStateSize = kZoomOffset + 4;
constexpr ParamID kQualityId = 24;
constexpr size_t entry(size_t control)
{
    return 8 + 4 * control;
}

// Moves a few controls away from their defaults through automation.
void automate(Plugin& plugin)
{
    ParameterChanges changes;
    for (ParamID id : {0u, 6u, 18u, 22u})
        changes.add(id, 0.75);
    changes.add(kJoystickXId, 0.25);
    BlockExtras extras;
    extras.changes = &changes;
    plugin.process(noise(2, 64), extras);
}

} // namespace

TEST(HostState, WritesTheDocumentedLayout)
{
    Plugin plugin;
    plugin.activate();
    const std::vector<char> state = plugin.state();
    ASSERT_EQ(state.size(), kStateSize);
    EXPECT_EQ(state[0], 1);
    for (size_t k = 1; k < 8; ++k)
        EXPECT_EQ(state[k], 0);
    EXPECT_FLOAT_EQ(stateFloat(state, entry(0)), 0.05f);   // Gain
    EXPECT_FLOAT_EQ(stateFloat(state, entry(22)), -50.0f); // NG2_Threshold
    EXPECT_EQ(stateUint(state, entry(18)), 0u);            // TS_Type
    EXPECT_EQ(state[kBypassOffset], 0);
    EXPECT_EQ(stateFloat(state, kJoystickOffset), 0.0f);
    EXPECT_EQ(stateUint(state, kQualityOffset), 0u); // Standard
    EXPECT_EQ(stateFloat(state, kZoomOffset), 0.0f) << "no zoom picked yet";
}

TEST(HostState, RoundTripRestoresEffectAndParameters)
{
    Plugin source;
    source.activate();
    automate(source);
    ParameterChanges bypass;
    bypass.add(kBypassId, 1.0);
    BlockExtras extras;
    extras.changes = &bypass;
    source.process(noise(2, 16), extras);
    const std::vector<char> saved = source.state();
    EXPECT_NE(saved, Plugin().state());

    Plugin restored;
    restored.activate();
    ASSERT_EQ(restored.setState(saved), kResultOk);
    ASSERT_EQ(restored.setComponentState(saved), kResultOk);
    EXPECT_EQ(restored.state(), saved);

    // The host-side parameters show the restored values.
    for (ParamID id = 0; id < kControls; ++id)
    {
        const double stored = id == 18 || (id >= 9 && id <= 17) || id == 23
                                  ? stateUint(saved, entry(id))
                                  : stateFloat(saved, entry(id));
        EXPECT_NEAR(restored.plain(id), stored, 5e-4 * std::max(1.0, std::fabs(stored)))
            << "parameter " << id;
    }
    EXPECT_EQ(restored.controller->getParamNormalized(kBypassId), 1.0);
    EXPECT_NEAR(restored.controller->getParamNormalized(kJoystickXId),
                (stateFloat(saved, kJoystickOffset) + 1.0) / 2.0, 1e-7);
    EXPECT_EQ(restored.controller->getParamNormalized(kJoystickYId), 0.5);
}

TEST(HostState, ShortStreamsChangeNothing)
{
    Plugin source;
    source.activate();
    automate(source);
    const std::vector<char> saved = source.state();

    Plugin plugin;
    plugin.activate();
    const std::vector<char> before = plugin.state();
    const double gainShown = plugin.controller->getParamNormalized(0);
    for (size_t length : {size_t{0}, size_t{5}, size_t{8}, entry(10), kBypassOffset + 1,
                          kQualityOffset - 1, kZoomOffset - 1, kZoomOffset + 1, kStateSize - 1})
    {
        const std::vector<char> cut(saved.begin(), saved.begin() + static_cast<long>(length));
        EXPECT_EQ(plugin.setState(cut), kResultFalse) << length << " bytes";
        EXPECT_EQ(plugin.setComponentState(cut), kResultFalse) << length << " bytes";
        EXPECT_EQ(plugin.state(), before) << length << " bytes";
        EXPECT_EQ(plugin.controller->getParamNormalized(0), gainShown) << length << " bytes";
    }
}

TEST(HostState, LimitsUntrustedValuesAndReadsOlderStreams)
{
    Plugin plugin;
    plugin.activate();
    std::vector<char> state = plugin.state();
    setStateFloat(state, entry(0), std::numeric_limits<float>::quiet_NaN()); // Gain
    setStateFloat(state, entry(5), std::numeric_limits<float>::infinity());  // Volume
    setStateFloat(state, entry(22), -1000.0f);                               // NG2_Threshold
    setStateUint(state, entry(18), 1000u);                                   // TS_Type
    setStateUint(state, entry(11), 0xFFFFFFFFu);                             // GS_Model
    state[kBypassOffset] = 2;                                                // any non-zero: on
    setStateFloat(state, kJoystickOffset, std::numeric_limits<float>::quiet_NaN());
    setStateFloat(state, kJoystickOffset + 4, 7.0f);
    state.push_back(42); // bytes after the last field are ignored

    ASSERT_EQ(plugin.setState(state), kResultOk);
    ASSERT_EQ(plugin.setComponentState(state), kResultOk);
    const std::vector<char> applied = plugin.state();
    EXPECT_FLOAT_EQ(stateFloat(applied, entry(0)), 0.05f) << "NaN falls back to the default";
    EXPECT_FLOAT_EQ(stateFloat(applied, entry(5)), 2.0f);
    EXPECT_FLOAT_EQ(stateFloat(applied, entry(22)), -70.0f);
    EXPECT_EQ(stateUint(applied, entry(18)), 19u);
    EXPECT_EQ(stateUint(applied, entry(11)), 16u);
    EXPECT_EQ(applied[kBypassOffset], 1);
    EXPECT_EQ(stateFloat(applied, kJoystickOffset), 0.0f);
    EXPECT_EQ(stateFloat(applied, kJoystickOffset + 4), 1.0f);
    EXPECT_NEAR(plugin.plain(5), 2.0, 1e-3);
    EXPECT_EQ(plugin.plain(18), 19.0);
    EXPECT_EQ(plugin.controller->getParamNormalized(kJoystickYId), 1.0);

    // Version 0 ends after the bypass flag and leaves the joystick alone.
    std::vector<char> older(state.begin(), state.begin() + static_cast<long>(kJoystickOffset));
    older[0] = 0;
    older[kBypassOffset] = 0;
    ASSERT_EQ(plugin.setState(older), kResultOk);
    ASSERT_EQ(plugin.setComponentState(older), kResultOk);
    EXPECT_EQ(plugin.state()[kBypassOffset], 0);
    EXPECT_EQ(stateFloat(plugin.state(), kJoystickOffset + 4), 1.0f);
}

TEST(HostState, EditorZoomIsOptionalAndLimited)
{
    Plugin plugin;
    plugin.activate();
    std::vector<char> state = plugin.state();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Stored zoom -> zoom kept (0 = none picked, the editor follows the
    // user's default or the host).
    const std::pair<float, float> cases[] = {
        {2.0f, 2.0f},  {1.25f, 1.25f}, {0.0f, 0.0f}, {nan, 0.0f},
        {-2.0f, 0.0f}, {0.5f, 1.0f},   {7.0f, 3.0f},
    };
    for (const auto& [stored, kept] : cases)
    {
        setStateFloat(state, kZoomOffset, stored);
        ASSERT_EQ(plugin.setState(state), kResultOk) << stored;
        ASSERT_EQ(plugin.setComponentState(state), kResultOk) << stored;
        EXPECT_EQ(stateFloat(plugin.state(), kZoomOffset), kept) << stored;
    }

    // A stream from before the zoom ends after the joystick: valid, and the
    // instance has no zoom of its own any more.
    setStateFloat(state, kZoomOffset, 2.0f);
    ASSERT_EQ(plugin.setState(state), kResultOk);
    const std::vector<char> older(state.begin(), state.begin() + static_cast<long>(kZoomOffset));
    ASSERT_EQ(plugin.setState(older), kResultOk);
    ASSERT_EQ(plugin.setComponentState(older), kResultOk);
    EXPECT_EQ(stateFloat(plugin.state(), kZoomOffset), 0.0f);
}

TEST(HostState, QualityTravelsAfterTheJoystickAndOlderStreamsLoadAsStandard)
{
    Plugin source;
    source.activate();
    ParameterChanges changes;
    changes.add(kQualityId, 1.0); // Ultra
    BlockExtras extras;
    extras.changes = &changes;
    source.process(noise(2, 64), extras);
    const std::vector<char> saved = source.state();
    ASSERT_EQ(saved.size(), kStateSize);
    EXPECT_EQ(stateUint(saved, kQualityOffset), 2u);

    Plugin plugin;
    plugin.activate();
    ASSERT_EQ(plugin.setState(saved), kResultOk);
    ASSERT_EQ(plugin.setComponentState(saved), kResultOk);
    EXPECT_EQ(plugin.plain(kQualityId), 2.0);
    EXPECT_EQ(plugin.state(), saved);

    // Written before Quality existed: the stream ends after the joystick.
    const std::vector<char> older(saved.begin(), saved.begin() + static_cast<long>(kQualityOffset));
    ASSERT_EQ(plugin.setState(older), kResultOk);
    ASSERT_EQ(plugin.setComponentState(older), kResultOk);
    EXPECT_EQ(stateUint(plugin.state(), kQualityOffset), 0u);
    EXPECT_EQ(plugin.plain(kQualityId), 0.0);

    // An item beyond the last is limited to it.
    std::vector<char> beyond = saved;
    setStateUint(beyond, kQualityOffset, 1000u);
    ASSERT_EQ(plugin.setState(beyond), kResultOk);
    EXPECT_EQ(stateUint(plugin.state(), kQualityOffset), 2u);
}
