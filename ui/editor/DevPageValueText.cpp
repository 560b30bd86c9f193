/*
 * Converts between numbers and slider text with functions that keep no state. A step is reduced to
 * a decimal count, which the formatter uses together with the unit suffix. Parsing removes that
 * same suffix, then reads the rest character by character and gives up at the first one it does
 * not accept.
 */
#include "ui/editor/DevPageValueText.h"

#include <cmath>

namespace DevPageValueText
{
int decimalsForStep (double step) noexcept
{
    if (! std::isfinite (step) || step <= 0.0)
        return 2;

    double scaled = step;
    // Multiplies by ten until the step is whole: 0.25 goes 0.25, 2.5, 25 and gives 2. The
    // tolerance, relative above 1, absorbs binary rounding error in the products.
    for (int decimals = 0; decimals < maxDecimals; ++decimals, scaled *= 10.0)
        if (std::abs (scaled - std::round (scaled)) < 1.0e-9 * juce::jmax (1.0, scaled))
            return decimals;

    return maxDecimals;
}

juce::String format (double value, int decimals, const juce::String& suffix)
{
    decimals = juce::jlimit (0, maxDecimals, decimals);

    // A slider handed a non-number shows a dash rather than converting it.
    if (! std::isfinite (value))
        return "-" + suffix;

    juce::String text = decimals == 0 ? juce::String ((juce::int64) std::nearbyint (value))
                                      : juce::String (value, decimals);

    // A value that rounds to zero reads as zero, without a sign.
    if (text.startsWithChar ('-') && text.substring (1).containsOnly ("0."))
        text = text.substring (1);

    return text + suffix;
}

std::optional<double> parse (const juce::String& text, const juce::String& suffix)
{
    auto t = text.trim();

    const auto bareSuffix = suffix.trim();
    if (bareSuffix.isNotEmpty() && t.endsWithIgnoreCase (bareSuffix))
        t = t.dropLastCharacters (bareSuffix.length()).trimEnd();

    if (t.isEmpty())
        return std::nullopt;

    // Rebuilt with a point as the mark and no plus sign: with the suffix " dB", "+3,5 dB" becomes
    // "3.5".
    juce::String number;
    bool seenMark = false, seenDigit = false;
    int index = 0;

    for (auto p = t.getCharPointer(); ! p.isEmpty(); ++index)
    {
        const auto c = p.getAndAdvance();

        if (c >= '0' && c <= '9')
        {
            seenDigit = true;
            number << (char) c;
        }
        else if ((c == '.' || c == ',') && ! seenMark)
        {
            seenMark = true;
            number << '.';
        }
        else if ((c == '+' || c == '-') && index == 0)
        {
            if (c == '-')
                number << '-';
        }
        else
        {
            return std::nullopt;
        }
    }

    if (! seenDigit)
        return std::nullopt;

    const double value = number.getDoubleValue();
    if (! std::isfinite (value))
        return std::nullopt;

    return value;
}
} // namespace DevPageValueText
