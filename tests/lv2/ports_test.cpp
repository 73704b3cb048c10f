// SPDX-License-Identifier: GPL-3.0-or-later
// The LV2 plug-in's ports as hosts use and misuse them: instantiation at any
// rate, runs with ports missing, values no control can take, bypass, in-place
// buffers and the latency report.
#include "lv2host.h"

#include "effect/quarnel.h"
#include "framework/componentstate.h"
#include "lv2/portlayout.h"
#include "tests/host/testhost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using lv2host::Audio;
using lv2host::Instance;

// Two sines of different amplitude and frequency, so a swapped or repeated channel shows up in the
// comparisons.
Audio testSignal(size_t frames)
{
    Audio signal(2, std::vector<float>(frames));
    for (size_t k = 0; k < frames; ++k)
    {
        signal[0][k] = 0.5f * static_cast<float>(std::sin(0.05 * static_cast<double>(k)));
        signal[1][k] = 0.3f * static_cast<float>(std::sin(0.031 * static_cast<double>(k)));
    }
    return signal;
}

// The ASSERT returns from this helper at the first non-finite sample, so it reports only that one
// frame.
void expectFinite(const Audio& audio, const char* what)
{
    for (const auto& channel : audio)
        for (size_t k = 0; k < channel.size(); ++k)
            ASSERT_TRUE(std::isfinite(channel[k])) << what << ", frame " << k;
}

// Rates below 8000 Hz or above 384000 Hz, zero, negatives, infinities and NaN must leave the
// instance null; both limits themselves are accepted and must give finite output.
TEST(Lv2Instantiation, RefusesRatesTheCircuitsCannotBeDesignedFor)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (const double rate : {0.0, -48000.0, 1.0, 7999.0, 384001.0, 1e12, inf, -inf,
                              std::numeric_limits<double>::quiet_NaN()})
    {
        Instance instance(rate);
        EXPECT_EQ(instance.get(), nullptr) << rate << " Hz";
    }
    for (const double rate : {8000.0, 22050.0, 96000.0, 384000.0})
    {
        Instance instance(rate);
        ASSERT_NE(instance.get(), nullptr) << rate << " Hz";
        instance.connectAll();
        expectFinite(instance.process(testSignal(256)), "accepted rate");
    }
}

// A host may run before connecting everything; LV2 leaves that undefined,
// and the plug-in takes what is there: no input reads as silence, no output
// is not written, a missing control keeps its value.
TEST(Lv2Ports, RunsWithAnyPortsMissing)
{
    // No port connected at all: the test passes if activate and a 256-frame run complete.
    Instance bare(48000.0);
    ASSERT_NE(bare.get(), nullptr);
    lilv_instance_activate(bare.get());
    lilv_instance_run(bare.get(), 256);

    Instance outputsOnly(48000.0);
    // The output buffers start at 1.0 and are the only ports connected; whatever the plug-in
    // leaves in them must be finite.
    std::vector<float> left(256, 1.0f), right(256, 1.0f);
    lilv_instance_connect_port(outputsOnly.get(), outputsOnly.portIndex("out_l"), left.data());
    lilv_instance_connect_port(outputsOnly.get(), outputsOnly.portIndex("out_r"), right.data());
    lilv_instance_activate(outputsOnly.get());
    lilv_instance_run(outputsOnly.get(), 256);
    for (size_t k = 0; k < left.size(); ++k)
        ASSERT_TRUE(std::isfinite(left[k]) && std::isfinite(right[k])) << "frame " << k;

    // Every control but one connected, then the audio: the same as all.
    Instance some(48000.0);
    Instance all(48000.0);
    all.connectAll();
    some.connectAll();
    // Connecting null takes these three ports away again after connectAll; both instances start
    // with the same defaults, so the output must still match exactly.
    lilv_instance_connect_port(some.get(), some.portIndex("gain"), nullptr);
    lilv_instance_connect_port(some.get(), some.portIndex("enabled"), nullptr);
    lilv_instance_connect_port(some.get(), some.portIndex("latency"), nullptr);
    const Audio signal = testSignal(1024);
    EXPECT_EQ(some.process(signal), all.process(signal));
}

// Each hostile value goes into every control input and the enabled port at once, on a fresh
// instance.
TEST(Lv2Ports, ValuesNoControlCanTakeAreIgnoredOrLimited)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    CQuarnel effect;
    const PortLayout layout(effect);
    for (const float value : {nan, inf, -inf, 1e30f, -1e30f})
    {
        Instance instance(48000.0);
        instance.connectAll();
        for (const PortLayout::Port& port : layout.ports())
            if (port.kind == PortLayout::ControlInput || port.kind == PortLayout::Enabled)
                instance.control(port.symbol) = value;
        expectFinite(instance.process(testSignal(2048)), "hostile controls");

        // Reads the values back from the component state the plug-in saves. NaN and the infinities
        // must leave the default; 1e30 must become maxValue and -1e30 minValue.
        const std::vector<uint8_t> bytes = instance.componentState();
        ComponentState state;
        ByteStateSource source(bytes.data(), bytes.size());
        ASSERT_TRUE(readComponentState(source, effect, state));
        for (const PortLayout::Port& port : layout.ports())
        {
            if (port.kind != PortLayout::ControlInput)
                continue;
            const ControlDescriptor& control = *effect.getControl(port.position);
            const float stored = state.values[static_cast<size_t>(port.position)];
            // NaN and infinities leave the default; a finite value is limited.
            const float expected = !std::isfinite(value) ? control.defaultValue
                                   : value > 0.0f        ? control.maxValue
                                                         : control.minValue;
            EXPECT_EQ(stored, expected) << port.symbol << " given " << value;
        }
    }
}

// With enabled at 0, the output must equal the input sample for sample and the latency port must
// read 0.
TEST(Lv2Ports, DisabledPassesTheInputInTimeAndInPlaceBuffersWork)
{
    const Audio signal = testSignal(2048);
    Instance bypassed(48000.0);
    bypassed.connectAll();
    bypassed.control("enabled") = 0.0f;
    const Audio dry = bypassed.process(signal, 256);
    EXPECT_EQ(bypassed.control("latency"), 0.0f) << "the effect plays in time";
    EXPECT_EQ(dry, signal);

    // Hosts may hand the same buffer for input and output.
    Instance separate(48000.0);
    separate.connectAll();
    const Audio expected = separate.process(signal, 256);
    Instance inPlace(48000.0);
    inPlace.connectAll();
    // In place: each block connects input and output of a channel to the same slice of one buffer.
    // 2048 frames in blocks of 256 make exactly 8 full runs, and the result must match a run with
    // separate buffers at the same block size.
    Audio buffers = signal;
    const uint32_t ports[2][2] = {{inPlace.portIndex("in_l"), inPlace.portIndex("out_l")},
                                  {inPlace.portIndex("in_r"), inPlace.portIndex("out_r")}};
    for (size_t start = 0; start < signal[0].size(); start += 256)
    {
        for (int c = 0; c < 2; ++c)
            for (const uint32_t port : ports[c])
                lilv_instance_connect_port(inPlace.get(), port, buffers[c].data() + start);
        lilv_instance_run(inPlace.get(), 256);
    }
    EXPECT_EQ(buffers, expected);
}

TEST(Lv2Ports, LatencyIsTheOneTheVst3PluginReports)
{
    Instance instance(48000.0);
    instance.connectAll();
    // -1 is not a latency, so the check fails if the plug-in never writes this output port during
    // a run.
    instance.control("latency") = -1.0f;
    instance.process(testSignal(64));
    testhost::Plugin vst3;
    vst3.activate(48000.0, 512);
    EXPECT_EQ(instance.control("latency"), static_cast<float>(vst3.processor->getLatencySamples()));
}

} // namespace
