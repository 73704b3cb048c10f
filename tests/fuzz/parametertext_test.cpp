// SPDX-License-Identifier: GPL-3.0-or-later
// Parameter values and texts both ways, for every parameter the plug-in
// reports, with values far outside 0..1 and strings that are not numbers or
// not even valid UTF-16.
#include "fuzzsupport.h"

#include <memory>

namespace
{

using namespace fuzz;
using testhost::Plugin;

// Text buffers on the heap of exactly String128's size, so a write past the
// end is a sanitizer report.
std::unique_ptr<TChar[]> textBuffer()
{
    auto buffer = std::make_unique<TChar[]>(128);
    std::fill_n(buffer.get(), 128, TChar(0x7777));
    return buffer;
}

bool terminatedWithin128(const TChar* text)
{
    return std::find(text, text + 128, TChar(0)) != text + 128;
}

// The text of `value` for parameter `id`: refused, or a terminated text.
void expectCleanText(IEditController* controller, ParamID id, double value)
{
    auto text = textBuffer();
    const tresult result = controller->getParamStringByValue(id, value, text.get());
    EXPECT_TRUE(terminatedWithin128(text.get())) << "id " << id << " value " << value;
    if (!std::isfinite(value))
    {
        EXPECT_NE(result, kResultOk) << "id " << id << " value " << value;
    }
}

// The value of `text` for parameter `id`: refused, or within 0..1.
void expectCleanValue(IEditController* controller, ParamID id, std::u16string text)
{
    ParamValue value = 0.5;
    const tresult result =
        controller->getParamValueByString(id, reinterpret_cast<TChar*>(text.data()), value);
    if (result == kResultOk)
    {
        EXPECT_TRUE(value >= 0.0 && value <= 1.0) << "id " << id << " value " << value;
    }
}

TEST(ParameterTextFuzz, HostileValuesGiveBoundedTextsOrRefusals)
{
    Plugin plugin;
    // Found before: 1e300 ran the plain value's text past 128 characters; a
    // NaN or infinite value indexed a list parameter's items far out of range.
    const struct
    {
        const char* title;
        double value;
    } found[] = {{"Push1", 1e300},         {"Push1", -1e300},         {"GuitarType", std::nan("")},
                 {"GuitarType", INFINITY}, {"GuitarType", -INFINITY}, {"Factory Presets", 1e9}};
    for (const auto& [title, value] : found)
        expectCleanText(plugin.controller, parameterNamed(plugin.controller, title), value);

    for (const ParameterInfo& info : reportedParameters(plugin.controller))
        for (double value : hostileValues())
        {
            expectCleanText(plugin.controller, info.id, value);
            const double plain = plugin.controller->normalizedParamToPlain(info.id, value);
            EXPECT_TRUE(std::isfinite(plain)) << "id " << info.id << " value " << value;
            const double normalized = plugin.controller->plainParamToNormalized(info.id, value);
            EXPECT_TRUE(normalized >= 0.0 && normalized <= 1.0)
                << "id " << info.id << " value " << value;
        }
}

TEST(ParameterTextFuzz, HostileStringsGiveCleanAnswers)
{
    Plugin plugin;
    const std::u16string strings[] = {
        // Found before: an unpaired surrogate threw from the UTF-8 conversion.
        std::u16string(u"0.5") + char16_t(0xDC00), std::u16string(1, char16_t(0xD800)),
        std::u16string(u"1") + char16_t(0xD800) + u"2",
        // Found before: these parsed as a NaN normalized value.
        u"nan", u"NaN", u"-nan", u"inf", u"-inf", u"1e999", u"", u" ", u"-", u"1e-999", u"0x1p3",
        u"99999999999999999999", u"-1", u"2", std::u16string(5000, u'9'),
        std::u16string(200, u'0') + u"1"};
    for (const ParameterInfo& info : reportedParameters(plugin.controller))
        for (const std::u16string& text : strings)
            expectCleanValue(plugin.controller, info.id, text);
    ParamValue value = 0.0;
    EXPECT_NE(plugin.controller->getParamValueByString(0, nullptr, value), kResultOk);
}

TEST(ParameterTextFuzz, OwnTextsReadBackWithinRange)
{
    // Found before: "Gain" read its own "0.00" as -2.66e-7.
    Plugin plugin;
    for (const ParameterInfo& info : reportedParameters(plugin.controller))
        for (double value : {0.0, 1e-9, 0.001, 0.25, 0.5, 0.999, 1.0})
        {
            String128 text{};
            if (plugin.controller->getParamStringByValue(info.id, value, text) != kResultOk)
                continue;
            ParamValue parsed = -1.0;
            if (plugin.controller->getParamValueByString(info.id, text, parsed) == kResultOk)
            {
                EXPECT_TRUE(parsed >= 0.0 && parsed <= 1.0)
                    << testhost::ascii(info.title) << " " << testhost::ascii(text) << " -> "
                    << parsed;
            }
        }
}

TEST(ParameterTextFuzz, RandomValuesAndStrings)
{
    Plugin plugin;
    const auto infos = reportedParameters(plugin.controller);
    std::mt19937 random(seed());
    Budget budget(20000);
    while (budget.next())
    {
        // Reported ids mostly, now and then any id at all.
        const ParamID id =
            random() % 8 != 0 ? infos[random() % infos.size()].id : static_cast<ParamID>(random());
        expectCleanText(plugin.controller, id, hostileValue(random));

        std::u16string text(random() % 24, u'0');
        for (char16_t& c : text)
        {
            static const char16_t alphabet[] = u"0123456789.-+eE naif";
            c = random() % 6 != 0 ? alphabet[random() % (sizeof alphabet / sizeof alphabet[0] - 1)]
                                  : static_cast<char16_t>(1 + random() % 0xFFFF);
        }
        expectCleanValue(plugin.controller, id, text);

        ParamValue set = hostileValue(random);
        plugin.controller->setParamNormalized(id, set);
        const double held = plugin.controller->getParamNormalized(id);
        EXPECT_TRUE(held >= 0.0 && held <= 1.0) << "id " << id << " set " << set;
    }
}

} // namespace
