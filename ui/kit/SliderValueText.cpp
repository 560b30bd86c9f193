/*
 * Turns slider values into display text and typed text back into values. Typed text is trimmed,
 * read by the caller's parser or else by the strict built-in one, then clamped to the slider's
 * range; unreadable text leaves the current value. The functions keep no state between calls.
 */
#include "ui/kit/SliderValueText.h"

#include <charconv>
#include <cmath>
#include <string>

juce::String SliderValueText::format (double v)
{
    return withoutNegativeZero (juce::String (v, 2));
}

juce::String SliderValueText::withoutNegativeZero (const juce::String& text)
{
    return text == "-0.00" ? juce::String ("0.00") : text;
}

std::optional<double> SliderValueText::parseTwoDecimals (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return std::nullopt;

    // Rebuilt as plain ASCII "[-]int.ff": cutting the decimals on the text keeps
    // 0.29 as 0.29, where cutting the binary value would give 0.28.
    std::string integerDigits, fractionDigits;
    bool negative = false, seenDot = false, seenComma = false, seenDigit = false;
    int index = 0;

    for (auto p = trimmed.getCharPointer(); ! p.isEmpty(); ++index)
    {
        const auto c = p.getAndAdvance();

        if (c >= '0' && c <= '9')
        {
            seenDigit = true;
            // Decimals past the second are still checked as digits but dropped, so "1.239" gives
            // "1" and "23". A comma is a decimal mark, never a thousands separator: "1,500" reads
            // as 1.5.
            auto& digits = (seenDot || seenComma) ? fractionDigits : integerDigits;
            if (&digits == &integerDigits || digits.size() < 2)
                digits.push_back ((char) c);
        }
        else if (c == '.')
        {
            if (seenDot)
                return std::nullopt;
            seenDot = true;
        }
        else if (c == ',')
        {
            if (seenComma)
                return std::nullopt;
            seenComma = true;
        }
        else if ((c == '+' || c == '-') && index == 0)
        {
            // A sign counts only as the first character, so "1-2" and "--1" fail.
            negative = (c == '-');
        }
        else
        {
            return std::nullopt;
        }
    }

    // One digit on either side of the mark is enough: ".5" and "5." pass, with "0" filling the
    // empty side below, while "-" and "." fail.
    if (! seenDigit || (seenDot && seenComma))
        return std::nullopt;

    const auto ascii = (integerDigits.empty() ? std::string ("0") : integerDigits) + "."
                       + (fractionDigits.empty() ? std::string ("0") : fractionDigits);

    // from_chars ignores the C locale, unlike strtod.
    double value = 0.0;
    const auto result = std::from_chars (ascii.data(), ascii.data() + ascii.size(), value);
    if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size() || ! std::isfinite (value))
        return std::nullopt;

    if (value == 0.0)
        return 0.0; // "-0.001" is zero, not negative zero
    return negative ? -value : value;
}

double SliderValueText::valueFromTypedText (const juce::String& text, double current, double minimum, double maximum,
                                            const std::function<double (const juce::String&, double)>& customParser)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return current;

    double v = current;
    if (customParser)
        v = customParser (trimmed, current);
    else if (const auto parsed = parseTwoDecimals (trimmed))
        v = *parsed;

    // A custom parser may return NaN or infinity, which must not reach the clamp.
    if (! std::isfinite (v))
        return current;
    // Sorting the limits first lets a reversed range, such as 10 to 0, clamp correctly.
    return juce::jlimit (juce::jmin (minimum, maximum), juce::jmax (minimum, maximum), v);
}
