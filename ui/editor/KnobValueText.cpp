/*
 * Formats knob values as display text and reads typed text back into values. Typed text goes
 * through parseWithUnit, which trims it, drops the unit, hands the rest to the strict
 * tryParseNumber and clamps the number it gets back. No state is kept between calls, so the
 * current value has to be passed in as the fallback.
 */
#include "ui/editor/KnobValueText.h"

#include "engine/dsp/ClipModes.h"

#include <cmath>
#include <cstring>

namespace KnobValueText
{
namespace
{

// Below 1000 a bare integer, then kilohertz with two decimals, from 10k with one.
juce::String formatFrequency (double v)
{
    // The branch is chosen before rounding, so 999.6 shows as "1000", while 1000.0 shows as
    // "1.00k".
    if (v < 1000.0)
        return juce::String (juce::roundToInt (v));
    if (v < 10000.0)
        return juce::String (v / 1000.0, 2) + "k";
    return juce::String (v / 1000.0, 1) + "k";
}

// The number in text once `unit` (compared without case) is dropped from its end.
double parseWithUnit (const juce::String& text, double current, const char* unit, double lo, double hi)
{
    auto t = text.trim();
    if (t.isEmpty())
        return current;
    // The second trim lets "3 dB" leave "3", since tryParseNumber is given the number alone. Text
    // that is only the unit leaves nothing, so current comes back, unclamped.
    if (t.endsWithIgnoreCase (unit))
        t = t.dropLastCharacters ((int) std::strlen (unit)).trim();
    if (const auto v = tryParseNumber (t))
        return juce::jlimit (lo, hi, *v);
    return current;
}
} // namespace

int clipModeIndex (double value)
{
    return ClipModes::clamp (juce::roundToInt (value));
}

juce::String clipModeName (int index)
{
    // The parameter's choice names are in mixed case; the editor shows capitals.
    return juce::String (ClipModes::names[(size_t) ClipModes::clamp (index)]).toUpperCase();
}

juce::String formatLevelDb (double v)
{
    // The check works on the rounded text because -0.04 is a real negative number that only turns
    // into "-0.0" at one decimal.
    auto s = juce::String (v, 1);
    if (s == "-0.0")
        s = "0.0";
    return s + "dB";
}

juce::String formatMidSideDb (double v)
{
    return v <= -60.5 ? juce::String ("OFF") : formatLevelDb (v);
}

juce::String formatDrivePercent (double v)
{
    return juce::String (juce::roundToInt (v)) + "%";
}

juce::String formatHpfFrequency (double v)
{
    // The limit sits just below 5, so a 5 that arrives as 4.9995 still shows as "5".
    return v < 4.999 ? juce::String ("OFF") : formatFrequency (v);
}

juce::String formatLpfFrequency (double v)
{
    return v >= 19999.0 ? juce::String ("OFF") : formatFrequency (v);
}

juce::String formatClipMode (double v)
{
    return clipModeName (clipModeIndex (v));
}

std::optional<double> tryParseNumber (const juce::String& text)
{
    auto t = text.trim();
    if (t.isEmpty())
        return std::nullopt;

    // The scan rejects what getDoubleValue would partly accept: "12abc" would read as 12 and "1e3"
    // as 1000. A sign counts only at position 0.
    bool digit = false, comma = false, dot = false;
    int position = 0;
    for (auto p = t.getCharPointer(); ! p.isEmpty(); ++position)
    {
        const auto c = p.getAndAdvance();
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == ',')
        {
            if (comma)
                return std::nullopt;
            comma = true;
        }
        else if (c == '.')
        {
            if (dot)
                return std::nullopt;
            dot = true;
        }
        else if ((c == '+' || c == '-') && position == 0)
            continue;
        else
            return std::nullopt;
    }

    // "1,5" becomes 1.5, "1,234.5" is refused because its marks are ambiguous, and "+" or "."
    // alone has no digit.
    if (! digit || (comma && dot))
        return std::nullopt;
    if (comma)
        t = t.replaceCharacter (',', '.');

    const double v = t.getDoubleValue();
    if (! std::isfinite (v))
        return std::nullopt;
    return v;
}

double parseInputDb (const juce::String& text, double current) { return parseWithUnit (text, current, "dB", -24.0, 24.0); }
double parseOutputDb (const juce::String& text, double current) { return parseWithUnit (text, current, "dB", -24.0, 24.0); }
double parseCeilingDb (const juce::String& text, double current) { return parseWithUnit (text, current, "dB", -48.0, 0.0); }
double parseDrivePercent (const juce::String& text, double current) { return parseWithUnit (text, current, "%", 0.0, 100.0); }
} // namespace KnobValueText
