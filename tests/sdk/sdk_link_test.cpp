// The SDK library links and its parameter classes behave as the host expects.
#include "public.sdk/source/vst/vstparameters.h"
#include "pluginterfaces/base/ustring.h"

#include <gtest/gtest.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

static std::string toAscii(const String128 text)
{
    // String128 holds 128 UTF-16 units, so the buffer and both lengths are 128. Zero-filling the
    // buffer keeps the result terminated even if toAscii writes nothing.
    char buffer[128] = {};
    UString(const_cast<char16*>(text), 128).toAscii(buffer, 128);
    return buffer;
}

TEST(SdkLink, RangeParameterConvertsAndFormats)
{
    // The range is -24 to 24 dB with default 0, so normalized 0.5 maps to 0 dB and 12 dB maps to
    // (12 + 24) / 48 = 0.75.
    RangeParameter gain(USTRING("Gain"), 1, USTRING("dB"), -24.0, 24.0, 0.0);
    EXPECT_DOUBLE_EQ(gain.toPlain(0.5), 0.0);
    EXPECT_DOUBLE_EQ(gain.toNormalized(12.0), 0.75);
    EXPECT_DOUBLE_EQ(gain.getNormalized(), 0.5);

    String128 text;
    gain.setPrecision(2);
    gain.toString(gain.toNormalized(6.0), text);
    EXPECT_EQ(toAscii(text), "6.00");
}

TEST(SdkLink, StringListParameterStepsThroughItems)
{
    StringListParameter mode(USTRING("Mode"), 2);
    mode.appendString(USTRING("Stereo"));
    mode.appendString(USTRING("Mono"));
    mode.appendString(USTRING("Left"));
    // The step count is one less than the number of items, so three items give 2.
    EXPECT_EQ(mode.getInfo().stepCount, 2);

    String128 text;
    // Normalized 1.0 selects the last item.
    mode.toString(1.0, text);
    EXPECT_EQ(toAscii(text), "Left");

    // The -1 start shows whether fromString wrote a value; "Mono" is item 1 of steps 0..2, so 1 /
    // 2 = 0.5.
    ParamValue normalized = -1;
    EXPECT_TRUE(mode.fromString(USTRING("Mono"), normalized));
    EXPECT_DOUBLE_EQ(normalized, 0.5);
}
