// SPDX-License-Identifier: GPL-3.0-or-later
// The fast log/pow approximations and the three parameter value classes that
// map host values to control values and texts.
#include "framework/fastmath.h"
#include "vst3/logparameter.h"
#include "vst3/peakparameter.h"
#include "vst3/taper.h"
#include "vst3/voltoctaveparameter.h"

#include "pluginterfaces/base/ustring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::Duzi2ZAZ3;

namespace
{

// Formats a normalized value through the parameter's own toString and returns the text. The
// zero-initialized String128 keeps the result terminated even if toString writes nothing.
std::u16string text(const Parameter& parameter, ParamValue normalized)
{
    String128 buffer{};
    parameter.toString(normalized, buffer);
    // The buffer holds UTF-16 code units, so viewing it as char16_t lets results compare directly
    // against u"" literals.
    return std::u16string(reinterpret_cast<const char16_t*>(buffer));
}

} // namespace

TEST(FastMath, MatchesTheReferenceValues)
{
    // fastlog2 is close to 1 at 2 but not exact, and the 1e-7 tolerance pins its exact output, so
    // any change to the approximation shows up here.
    EXPECT_NEAR(fastlog2(2.0f), 0.9999976f, 1e-7f);
    // At integer arguments fastpow2 gives exact powers of two.
    EXPECT_EQ(fastpow2(1.0f), 2.0f);
    EXPECT_EQ(fastpow2(0.0f), 1.0f);
    EXPECT_NEAR(fastpow2(-1.0f), 0.5000114f, 1e-7f);
}

TEST(FastMath, StaysCloseToLog2AndPow2AcrossTheirRange)
{
    // Relative error is checked because the values span 2^-30 to 2^30. The 0.37 step keeps most
    // samples off integer arguments.
    for (float p = -30.0f; p <= 30.0f; p += 0.37f)
        EXPECT_NEAR(fastpow2(p) / std::exp2(p), 1.0f, 1e-4f) << "p = " << p;
    // x grows by a factor of 1.9 per step, about 43 samples over twelve decades. The error is
    // absolute because log2 crosses zero near x = 1.
    for (float x = 1e-6f; x < 1e6f; x *= 1.9f)
        EXPECT_NEAR(fastlog2(x), std::log2(x), 2e-4f) << "x = " << x;
}

TEST(FastMath, PowerLimitsItsArgumentInsteadOfOverflowing)
{
    // A very negative argument is limited so the result sits at the smallest normal float instead
    // of becoming denormal or zero.
    EXPECT_NEAR(fastpow2(-1000.0f) / std::numeric_limits<float>::min(), 1.0f, 1e-4f);
    // A huge argument stays finite yet lands near the float maximum (about 3.4e38), and NaN passes
    // through as NaN.
    EXPECT_TRUE(std::isfinite(fastpow2(1e30f)));
    EXPECT_GT(fastpow2(1e30f), 3e38f);
    EXPECT_TRUE(std::isnan(fastpow2(std::numeric_limits<float>::quiet_NaN())));
}

TEST(PeakParameter, ShowsDecibelsDownToMinusEighty)
{
    const PeakParameter meter(ParameterInfo::kIsReadOnly, 7, USTRING("Level"));
    EXPECT_EQ(meter.getInfo().id, 7u);
    EXPECT_EQ(meter.getInfo().flags, ParameterInfo::kIsReadOnly);
    // The default is 0.5, but the value a new meter holds is 1.0.
    EXPECT_EQ(meter.getInfo().defaultNormalizedValue, 0.5);
    EXPECT_EQ(meter.getNormalized(), 1.0);

    const struct
    {
        ParamValue level;
        std::u16string expected;
    } cases[] = {
        {1.0, u"0.000"},       {0.5, u"-6.021"},     {0.1, u"-20.000"},
        {0.00011, u"-79.172"}, {0.0001, u"-\u221E"}, {0.0, u"-\u221E"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(meter, c.level), c.expected) << "level " << c.level;

    ParamValue normalized = 0.25;
    // The meter refuses typed text.
    EXPECT_FALSE(meter.fromString(USTRING("-6"), normalized));
    // toPlain and toNormalized both pass values through unchanged.
    EXPECT_EQ(meter.toPlain(0.3), 0.3);
    EXPECT_EQ(meter.toNormalized(0.3), 0.3);
}

TEST(LogParameter, MapsTheRangeOntoTheLastDecadesOfTravel)
{
    LogParameter p(USTRING("Depth"), 3, USTRING("ms"), 0.0, 10.0, 5.0, 0,
                   ParameterInfo::kCanAutomate, kRootUnitId);
    EXPECT_FLOAT_EQ(p.toNormalized(10.0), 1.0f);
    // The numbers fit normalized = 10^(-2.4·(1 − position)), where position = plain/10. For 5.0
    // the position is 0.5, giving 10^-1.2 ≈ 0.0630957. For 0.0 it gives 10^-2.4 ≈ 0.0039811.
    EXPECT_NEAR(p.toNormalized(5.0), 0.0630957, 1e-7);
    EXPECT_NEAR(p.toNormalized(0.0), 0.0039811, 1e-7);
    EXPECT_DOUBLE_EQ(p.toPlain(1.0), 10.0);
    EXPECT_DOUBLE_EQ(p.toPlain(0.0), 0.0);
    // 0.001 lies below the range's own lowest normalized value. Its position is 1 − 3/2.4 = −0.25,
    // so toPlain gives −2.5 rather than stopping at the minimum.
    EXPECT_NEAR(p.toPlain(0.001), -2.5, 1e-5);
    // The default is stored on the same taper.
    EXPECT_NEAR(p.getInfo().defaultNormalizedValue, 0.0630957, 1e-7);
    EXPECT_EQ(p.getNormalized(), p.getInfo().defaultNormalizedValue);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(p.getInfo().units)), u"ms");
}

TEST(VoltOctaveParameter, TakesEqualTravelForEqualRatios)
{
    // 20 to 20480 Hz is a ratio of 1024, ten octaves. 640 Hz is five octaves up, half the travel,
    // and the small errors in the results are why tolerances are used.
    VoltOctaveParameter p(USTRING("Cutoff"), 4, nullptr, 20.0, 20480.0, 640.0, 0,
                          ParameterInfo::kCanAutomate, kRootUnitId);
    EXPECT_NEAR(p.toNormalized(640.0), 0.4999998, 1e-7);
    EXPECT_NEAR(p.toPlain(0.5), 640.01, 0.005);
    EXPECT_NEAR(p.toPlain(1.0), 20480.3, 0.05);
    // The minimum's normalized value is a little below zero, by less than 1e-6.
    EXPECT_LT(p.toNormalized(20.0), 0.0);
    EXPECT_GT(p.toNormalized(20.0), -1e-6);
    EXPECT_NEAR(p.getInfo().defaultNormalizedValue, 0.4999998, 1e-7);

    // Each octave is one tenth of the travel, and the two directions agree.
    for (double plain = 20.0; plain <= 20480.0; plain *= 2.0)
    {
        // plain doubles from 20 to 20480, giving eleven points, one per octave boundary.
        const double n = p.toNormalized(plain);
        EXPECT_NEAR(n, std::log2(plain / 20.0) / 10.0, 1e-4) << plain;
        EXPECT_NEAR(p.toPlain(n) / plain, 1.0, 1e-4) << plain;
    }
}

TEST(TaperedParameters, TextShowsThePlainValueAndParsesItBack)
{
    LogParameter log(USTRING("Depth"), 3, nullptr, 0.0, 10.0, 0.0, 0, 0, kRootUnitId);
    VoltOctaveParameter volt(USTRING("Cutoff"), 4, nullptr, 20.0, 20480.0, 20.0, 0, 0, kRootUnitId);
    // Precision sets the number of decimals in the text: two for the log parameter, none for the
    // volt/octave one.
    log.setPrecision(2);
    volt.setPrecision(0);
    EXPECT_EQ(text(log, log.toNormalized(5.0)), u"5.00");
    EXPECT_EQ(text(volt, 0.5), u"640");

    ParamValue n = -1.0;
    ASSERT_TRUE(log.fromString(USTRING("5"), n));
    EXPECT_NEAR(n, 0.0630957, 1e-7);
    ASSERT_TRUE(volt.fromString(USTRING("640"), n));
    EXPECT_NEAR(n, 0.5, 1e-6);

    // Typed values beyond the range are limited to it, and the answer to
    // 0..1 (the volt/octave minimum's own normalized value is a hair below
    // 0); words and infinities are refused and leave the value alone.
    ASSERT_TRUE(log.fromString(USTRING("25"), n));
    // 25 is above the maximum of 10, so the result is limited to 1.
    EXPECT_FLOAT_EQ(n, 1.0f);
    ASSERT_TRUE(volt.fromString(USTRING("-3"), n));
    // -3 is below the minimum, and the result is exactly 0.0, not the slightly negative value that
    // toNormalized(20) gives.
    EXPECT_EQ(n, 0.0);
    ASSERT_TRUE(volt.fromString(USTRING("20"), n));
    EXPECT_EQ(n, 0.0);
    n = 0.75;
    for (const char16_t* bad : {u"loud", u"", u"inf", u"nan"})
    {
        EXPECT_FALSE(log.fromString(reinterpret_cast<const TChar*>(bad), n));
        EXPECT_FALSE(volt.fromString(reinterpret_cast<const TChar*>(bad), n));
    }
    // All eight refused calls left n at the 0.75 it held before.
    EXPECT_EQ(n, 0.75);
}

// The audio path converts a host value with the taper functions and the
// program change converts back with them; both must land where the parameter
// class says, or the host would show one value while the effect runs another.
TEST(TaperedParameters, AudioPathAndProgramChangeAgreeWithTheParameter)
{
    const LogParameter log(USTRING("Depth"), 3, nullptr, 0.0, 10.0, 0.0, 0, 0, kRootUnitId);
    const VoltOctaveParameter volt(USTRING("Gain"), 0, nullptr, 0.002, 1.0, 0.05, 0, 0,
                                   kRootUnitId);
    for (double n = 0.005; n <= 1.0; n += 0.0307)
    {
        // The parameter's toPlain equals the range laid over logTaperPosition, or over
        // voltOctavePosition given the same bounds. So those functions return the 0..1 position
        // along the range.
        EXPECT_NEAR(log.toPlain(n), 10.0 * logTaperPosition(n), 1e-5) << n;
        EXPECT_NEAR(volt.toPlain(n), 0.002 + 0.998 * voltOctavePosition(n, 0.002, 1.0), 1e-6) << n;
    }
    for (double position = 0.0; position <= 1.0; position += 0.0625)
    {
        // The audio-side taper functions take float, so the plain value is narrowed the same way
        // here.
        const float plain = static_cast<float>(10.0 * position);
        // Positions step by 1/16, seventeen points. logTaperNormalized must agree with the
        // parameter's toNormalized within 1e-6.
        EXPECT_NEAR(logTaperNormalized(static_cast<float>(position)), log.toNormalized(plain), 1e-6)
            << position;
        EXPECT_NEAR(logTaperPosition(logTaperNormalized(static_cast<float>(position))), position,
                    1e-5)
            << position;
    }
}
