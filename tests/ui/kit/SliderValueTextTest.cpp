/*
 * Checks how slider text becomes a value and a value becomes text: the strict two-decimal parser,
 * the step above it that clamps the result or keeps the current value, and the display format. The
 * last test repeats part of this under a decimal-comma locale. That locale belongs to the whole
 * process, so the test puts the previous one back before it ends.
 */
#include <gtest/gtest.h>

#include "ui/kit/SliderValueText.h"

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace
{
TEST (SliderValueText, StrictParserTable)
{
    struct Case { const char* text; std::optional<double> expected; };
    // Further decimals are cut off towards zero, not rounded: 1.999 gives 1.99 and -0.019 gives
    // -0.01. The entries 0.29 and 2.01 catch a parser that multiplies by 100 and truncates, since
    // 0.29 * 100 is just under 29 in binary and would come out as 0.28. An empty expectation means
    // the text must be refused.
    const Case cases[] = {
        { "1,5", 1.5 },        { "-2.349", -2.34 },   { "+7", 7.0 },       { "  3.25\t ", 3.25 },
        { ".5", 0.5 },         { "5.", 5.0 },         { "0.29", 0.29 },    { "2.01", 2.01 },
        { "-0.001", 0.0 },     { "007", 7.0 },        { "1.999", 1.99 },   { "-0,019", -0.01 },
        { "1.2.3", {} },       { "1,2.3", {} },       { "1,2,3", {} },     { "abc", {} },
        { "1e3", {} },         { "2-", {} },          { "-", {} },         { ".", {} },
        { "", {} },            { "   ", {} },         { "+-6", {} },       { "--6", {} },
        { "1 5", {} },         { "inf", {} },         { "nan", {} },       { "0x10", {} },
        { "\xd9\xa3", {} }, // an Arabic-Indic digit is not a decimal digit here
        { "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
          "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
          "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
          "99999999999",
          {} }, // overflows: no value rather than infinity
    };

    for (const auto& c : cases)
    {
        const auto got = SliderValueText::parseTwoDecimals (juce::String::fromUTF8 (c.text));
        // Stops the test on a mismatch, because the value is read below and an empty optional must
        // not be.
        ASSERT_EQ (got.has_value(), c.expected.has_value()) << "'" << c.text << "'";
        if (c.expected)
        {
            EXPECT_EQ (*got, *c.expected) << "'" << c.text << "'"; // exactly the typed decimals
            // Negative zero compares equal to zero, so the check above cannot see it; the sign bit
            // can.
            EXPECT_FALSE (std::signbit (*got) && *got == 0.0) << "'" << c.text << "' gave negative zero";
        }
    }
}

TEST (SliderValueText, TypedTextKeepsClampsOrDefers)
{
    // An empty function stands for no custom parser, which leaves the text to the strict one.
    const auto noParser = std::function<double (const juce::String&, double)> {};
    struct Case { const char* text; double current; double expected; };
    // The range is -2 to 10, so 11 becomes 10 and -3 becomes -2. Text the parser refuses leaves
    // the current 4.0 in place.
    const Case cases[] = {
        { "", 4.0, 4.0 },      { "   ", 4.0, 4.0 },   { "abc", 4.0, 4.0 },  { "1e3", 4.0, 4.0 },
        { "3.5", 4.0, 3.5 },   { "11", 4.0, 10.0 },   { "-3", 4.0, -2.0 },  { "  6,75 ", 4.0, 6.75 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SliderValueText::valueFromTypedText (c.text, c.current, -2.0, 10.0, noParser), c.expected)
            << "'" << c.text << "'";

    // A custom parser gets the trimmed text and the current value; its result is
    // still clamped, and a non-finite result keeps the value.
    juce::String seen;
    // Returns 99 for one word to show the clamp to 10. For other text it returns the current value
    // plus one, so "x", which the strict parser would refuse, turns 1.0 into 2.0.
    const auto custom = [&seen] (const juce::String& t, double current) { seen = t; return t == "big" ? 99.0 : current + 1.0; };
    EXPECT_EQ (SliderValueText::valueFromTypedText ("  big ", 1.0, 0.0, 10.0, custom), 10.0);
    EXPECT_EQ (seen, "big");
    EXPECT_EQ (SliderValueText::valueFromTypedText ("x", 1.0, 0.0, 10.0, custom), 2.0);
    EXPECT_EQ (SliderValueText::valueFromTypedText ("", 1.0, 0.0, 10.0, custom), 1.0); // empty never reaches it
    const auto nanParser = [] (const juce::String&, double) { return std::nan (""); };
    EXPECT_EQ (SliderValueText::valueFromTypedText ("1", 1.0, 0.0, 10.0, nanParser), 1.0);
}

TEST (SliderValueText, DisplayTextHasTwoDecimalsAndNoNegativeZero)
{
    struct Case { double v; const char* text; };
    // The small negative values round to zero at two decimals, where plain formatting would print
    // "-0.00".
    const Case cases[] = { { -0.001, "0.00" }, { -0.004, "0.00" }, { 0.0, "0.00" }, { 1.5, "1.50" },
                           { -2.34, "-2.34" }, { 0.29, "0.29" },   { 12.0, "12.00" } };
    for (const auto& c : cases)
        EXPECT_EQ (SliderValueText::format (c.v), juce::String (c.text)) << c.v;
}

// Under a decimal-comma locale the parser and the display text are unchanged.
// Runs where such a locale is installed (LOCPATH may point at a private one).
TEST (SliderValueText, IndependentOfADecimalCommaLocale)
{
    // A null name only asks for the current locale. The answer is copied into a string because
    // later setlocale calls may overwrite the buffer it points to.
    const std::string previous = std::setlocale (LC_ALL, nullptr);
    const char* candidates[] = { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "de_DE" };
    const char* chosen = nullptr;
    for (auto* name : candidates)
        if (std::setlocale (LC_ALL, name) != nullptr && std::localeconv()->decimal_point[0] == ',')
        {
            // Reached only when the locale was set and its decimal point is a comma; the name
            // alone does not prove that.
            chosen = name;
            break;
        }
    if (chosen == nullptr)
    {
        // A candidate may have been set and then rejected for its decimal point, so the old locale
        // is restored on this way out too.
        std::setlocale (LC_ALL, previous.c_str());
        GTEST_SKIP() << "no decimal-comma locale installed";
    }

    // The locale really bites: the C library now reads "1.5" as 1.
    EXPECT_EQ (std::strtod ("1.5", nullptr), 1.0);

    EXPECT_EQ (SliderValueText::parseTwoDecimals ("1.5"), std::optional<double> (1.5));
    EXPECT_EQ (SliderValueText::parseTwoDecimals ("1,5"), std::optional<double> (1.5));
    EXPECT_EQ (SliderValueText::parseTwoDecimals ("-2.349"), std::optional<double> (-2.34));
    EXPECT_EQ (SliderValueText::format (1.5), "1.50");

    // The checks above are EXPECTs, which carry on after a failure, so this line is reached and
    // later tests do not inherit the comma.
    std::setlocale (LC_ALL, previous.c_str());
}
} // namespace
