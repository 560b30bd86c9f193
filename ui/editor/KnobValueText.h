#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// What the editor's knobs show and how they read a typed value. The knobs use
// these instead of the parameters' own text conversions (those serve hosts and
// automation lanes). Pure functions, independent of the process locale.
namespace KnobValueText
{
// "HARD" .. "CRUSH" for an index clamped to the ten clip modes.
juce::String clipModeName (int index);
// The clip-mode index a slider value stands for: rounded, clamped to 0..9.
int clipModeIndex (double value);

juce::String formatLevelDb (double v);      // "-3.5dB", never "-0.0dB"
juce::String formatMidSideDb (double v);    // "OFF" at -60.5 and below
juce::String formatDrivePercent (double v); // "42%"
juce::String formatHpfFrequency (double v); // "OFF", "250", "1.50k", "12.5k"
juce::String formatLpfFrequency (double v); // "250", "1.50k", "12.5k", "OFF" from 19999
juce::String formatClipMode (double v);

// A strictly written decimal number: digits, one leading sign, one "." or one
// "," as the decimal mark (not both); nothing else, not even inner blanks.
std::optional<double> tryParseNumber (const juce::String& text);

// Typed values: an optional unit ("dB" in any case, "%") after the number;
// the result is clamped to the knob's range; unreadable text keeps current.
double parseInputDb (const juce::String& text, double current);
double parseOutputDb (const juce::String& text, double current);
double parseCeilingDb (const juce::String& text, double current);
double parseDrivePercent (const juce::String& text, double current);
} // namespace KnobValueText
