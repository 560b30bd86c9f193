#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Value texts of the developer page's sliders: as many decimals as the
// slider's step needs (a 0.001 step shows 0.004, not "0.00"), an optional
// unit suffix, and a strict parser for typed values. Locale-independent.
namespace DevPageValueText
{
constexpr int maxDecimals = 6;

// The fewest decimals that show every multiple of step exactly (0 for whole steps).
int decimalsForStep (double step) noexcept;

// value with `decimals` decimals (halves of the last digit to even when 0),
// "-0" forms written without the sign, then the suffix.
juce::String format (double value, int decimals, const juce::String& suffix = {});

// Decimal digits with an optional leading sign and one "." or "," as the
// decimal mark, optionally followed by the suffix (with or without its
// blank); surrounding blanks ignored. No value for anything else or a
// number too large to be finite.
std::optional<double> parse (const juce::String& text, const juce::String& suffix = {});
} // namespace DevPageValueText
