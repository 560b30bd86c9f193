#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

// The slider's own value texts: two decimals for display, and a strict parser
// for typed values. Both are independent of the process locale.
class SliderValueText
{
public:
    // v with two decimals; "-0.00" reads "0.00".
    static juce::String format (double v);

    // Replaces a negative zero text ("-0.00") by its positive form.
    static juce::String withoutNegativeZero (const juce::String& text);

    // Accepts decimal digits, one leading "+" or "-", and one "." or one ","
    // as the decimal mark (not both); anything else fails. The number keeps the
    // first two decimals as typed (cut, not rounded in binary). Surrounding
    // blanks are ignored. No value for text that fails or overflows.
    static std::optional<double> parseTwoDecimals (const juce::String& text);

    // What a typed text does to a slider: trimmed text; empty or unreadable
    // text keeps `current`; a custom parser (when given) replaces the built-in
    // one; the result is clamped to [minimum, maximum].
    static double valueFromTypedText (const juce::String& text, double current, double minimum, double maximum,
                                      const std::function<double (const juce::String&, double)>& customParser = {});
};
