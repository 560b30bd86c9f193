// Developer-page value texts: decimals from the step, units, strict parsing.
#include <gtest/gtest.h>

#include "ui/editor/DevPageValueText.h"

#include <limits>
#include <optional>

namespace
{
// Checks the text conversion of developer-page values with three tables: slider step to number of
// decimals, number to text, and text back to an optional number. The functions are called
// directly, so no page or processor is needed. Parsing is given the same kind of suffix that
// formatting appends.
TEST (DevPageValueText, DecimalsFollowTheStep)
{
    struct Case { double step; int decimals; };
    // A zero or negative step falls back to two decimals, and a tiny one such as 1e-9 stops at
    // maxDecimals.
    for (auto c : { Case { 1.0, 0 }, Case { 0.5, 1 }, Case { 0.01, 2 }, Case { 0.001, 3 }, Case { 0.25, 2 },
                    Case { 5.0, 0 }, Case { 0.0, 2 }, Case { -1.0, 2 }, Case { 1.0e-9, DevPageValueText::maxDecimals } })
        EXPECT_EQ (DevPageValueText::decimalsForStep (c.step), c.decimals) << c.step;
}

TEST (DevPageValueText, Formats)
{
    struct Case { double v; int decimals; const char* suffix; const char* text; };
    // A value that rounds to zero loses its minus sign, so -0.0001 reads 0.00 dB. Ties go to the
    // even digit: 2.5 gives 2, 3.5 gives 4.
    const Case cases[] = {
        { 0.004, 3, "", "0.004" },   { 0.004, 2, "", "0.00" },     { -0.0001, 2, " dB", "0.00 dB" },
        { -8.55, 2, " dB", "-8.55 dB" }, { 2.0, 2, "x", "2.00x" }, { 250.0, 0, "", "250" },
        { 2.5, 0, "", "2" },         { 3.5, 0, "", "4" },          { -0.4, 0, "", "0" },
        { std::numeric_limits<double>::quiet_NaN(), 0, " dB", "- dB" },
        { std::numeric_limits<double>::infinity(), 2, "", "-" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (DevPageValueText::format (c.v, c.decimals, c.suffix), c.text) << c.v;
}

TEST (DevPageValueText, ParsesStrictly)
{
    struct Case { const char* text; const char* suffix; std::optional<double> value; };
    // The suffix may be left out or lack its space, but a unit nobody asked for is refused.
    const Case cases[] = {
        { "2", "", 2.0 },           { " 0.004 ", "", 0.004 },    { "0,012", "", 0.012 },
        { "-3.5 dB", " dB", -3.5 }, { "-3.5dB", " dB", -3.5 },   { "4.25x", "x", 4.25 },
        { "+1", "", 1.0 },          { ".5", "", 0.5 },           { "1.2.3", "", std::nullopt },
        { "1e3", "", std::nullopt }, { "abc", "", std::nullopt }, { "", "", std::nullopt },
        { "-", "", std::nullopt },  { "3 dB", "", std::nullopt }, { "1-2", "", std::nullopt },
        { "nan", "", std::nullopt }, { "inf", "", std::nullopt },
    };
    for (const auto& c : cases)
    {
        const auto got = DevPageValueText::parse (c.text, c.suffix);
        // Has to stop on a mismatch, because c.value is dereferenced below.
        ASSERT_EQ (got.has_value(), c.value.has_value()) << c.text;
        if (got)
        {
            EXPECT_DOUBLE_EQ (*got, *c.value) << c.text;
        }
    }
}
} // namespace
