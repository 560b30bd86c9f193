// The knobs' own value texts and the strict parser of typed values, as tables.
#include <gtest/gtest.h>

#include "ui/editor/KnobValueText.h"

#include <functional>
#include <limits>

using namespace KnobValueText;

namespace
{
// Runs the knob formatters and the typed-value parsers over tables of input and expected result. A
// formatter takes a number and gives the text to show; a parser takes typed text plus the current
// value and gives the new value, or the current one when the text is refused. The last test calls
// the number parser directly, where refusal is an empty optional instead of a fallback. The tests
// share no state, so rows can be added or reordered freely.
struct TextCase
{
    std::function<juce::String (double)> format;
    double value;
    const char* expected;
};

TEST (KnobValueText, TextsFollowEachKnobsRules)
{
    // Rows sit on both sides of each threshold. The frequency format is chosen before rounding:
    // 999.6 is below 1000, so it prints as "1000" rather than "1.00k", and 9999.0 still gets two
    // decimals, "10.00k", while 10000.0 gets one. A level that rounds to zero loses its minus
    // sign, and clip modes outside the list take the nearest end, so -1 gives HARD and 12 gives
    // CRUSH.
    const TextCase cases[] = {
        { formatLevelDb, -0.04, "0.0dB" },   { formatLevelDb, -0.0, "0.0dB" },    { formatLevelDb, -12.0, "-12.0dB" },
        { formatLevelDb, -3.46, "-3.5dB" },  { formatLevelDb, 24.0, "24.0dB" },   { formatLevelDb, 0.05, "0.1dB" },
        { formatMidSideDb, -60.5, "OFF" },   { formatMidSideDb, -70.0, "OFF" },   { formatMidSideDb, -60.4, "-60.4dB" },
        { formatMidSideDb, -0.01, "0.0dB" }, { formatDrivePercent, 42.4, "42%" }, { formatDrivePercent, 0.0, "0%" },
        { formatDrivePercent, 100.0, "100%" },
        { formatHpfFrequency, 4.998, "OFF" }, { formatHpfFrequency, 5.0, "5" },   { formatHpfFrequency, 250.0, "250" },
        { formatHpfFrequency, 999.6, "1000" }, { formatHpfFrequency, 1000.0, "1.00k" },
        { formatHpfFrequency, 1500.0, "1.50k" }, { formatHpfFrequency, 9999.0, "10.00k" },
        { formatHpfFrequency, 10000.0, "10.0k" }, { formatHpfFrequency, 12500.0, "12.5k" },
        { formatLpfFrequency, 19998.0, "20.0k" }, { formatLpfFrequency, 19999.0, "OFF" },
        { formatLpfFrequency, 20000.0, "OFF" }, { formatLpfFrequency, 2.0, "2" }, { formatLpfFrequency, 4500.0, "4.50k" },
        { formatClipMode, 0.0, "HARD" },     { formatClipMode, 3.4, "TAPE" },     { formatClipMode, 8.0, "EXCITER" },
        { formatClipMode, 9.0, "CRUSH" },    { formatClipMode, 12.0, "CRUSH" },   { formatClipMode, -1.0, "HARD" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.format (c.value), juce::String (c.expected)) << c.value;
}

struct ParseCase
{
    std::function<double (const juce::String&, double)> parse;
    const char* text;
    double expected; // current is 1.25, so an unchanged value reads 1.25
};

TEST (KnobValueText, TypedValuesAreReadStrictlyAndClamped)
{
    // No accepted row expects 1.25, so a refused text can't be mistaken for a parsed one.
    constexpr double current = 1.25;
    // Out-of-range numbers are clamped, not refused: "30" becomes 24. A comma counts as a decimal
    // point, but only one separator may appear, so "6,5" is 6.5 and "6.5,0" keeps the current
    // value. Units must fit the knob: "6%" is refused for a level and "42dB" for drive.
    const ParseCase cases[] = {
        { parseInputDb, "-6 dB", -6.0 },   { parseInputDb, "-6dB", -6.0 },    { parseInputDb, "-6DB", -6.0 },
        { parseInputDb, "  -6  ", -6.0 },  { parseInputDb, "30", 24.0 },      { parseInputDb, "-30", -24.0 },
        { parseInputDb, "6,5", 6.5 },      { parseInputDb, "+3", 3.0 },       { parseInputDb, ".5", 0.5 },
        { parseInputDb, "6.5,0", current }, { parseInputDb, "1.2.3", current }, { parseInputDb, "6-", current },
        { parseInputDb, "--6", current },  { parseInputDb, "+-6", current },  { parseInputDb, "abc", current },
        { parseInputDb, "dB", current },   { parseInputDb, "", current },     { parseInputDb, "   ", current },
        { parseInputDb, "- 6", current },  { parseInputDb, "1e3", current },  { parseInputDb, "-", current },
        { parseInputDb, "6 d B", current }, { parseInputDb, "6%", current },
        { parseOutputDb, "-6 db", -6.0 },  { parseOutputDb, "25", 24.0 },
        { parseCeilingDb, "-50", -48.0 },  { parseCeilingDb, "3", 0.0 },      { parseCeilingDb, "-0.5dB", -0.5 },
        { parseDrivePercent, "150%", 100.0 }, { parseDrivePercent, "42 %", 42.0 }, { parseDrivePercent, "-5", 0.0 },
        { parseDrivePercent, "%", current }, { parseDrivePercent, "42dB", current },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (c.parse (c.text, current), c.expected) << "\"" << c.text << "\"";
}

TEST (KnobValueText, TheNumberParserRejectsWhatIsNotOneNumber)
{
    EXPECT_EQ (tryParseNumber ("12"), std::optional<double> (12.0));
    EXPECT_EQ (tryParseNumber ("-0,25"), std::optional<double> (-0.25));
    EXPECT_EQ (tryParseNumber ("5."), std::optional<double> (5.0));
    // A digit is required, so "." fails although "5." passes, and grouping is not understood:
    // "1,000.5" has two separators.
    for (const char* bad : { "", ".", ",", "+", "1,000.5", "1 000", "0x10", "inf", "nan", "1e5", "--1", "1+" })
        EXPECT_FALSE (tryParseNumber (bad).has_value()) << bad;

    // Too large to be a finite double.
    EXPECT_FALSE (tryParseNumber (juce::String::repeatedString ("9", 400)).has_value());
}
} // namespace
