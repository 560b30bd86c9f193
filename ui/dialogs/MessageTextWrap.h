#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace Tobrek::ui
{
// Breaks every word (run of non-blank characters) that is wider than lineWidth
// into pieces that fit, with a line break after each piece but the last, so a
// word-wrapping text layout never lets a word run past the line. JUCE 7's
// layout on Linux wraps only between words, even when asked to wrap by
// character. A piece holds at least one character. Words that fit, blanks and
// existing line breaks are kept as they are; a lineWidth of 0 or less changes
// nothing. measure gives the width of a piece as the layout will measure it.
juce::String breakOverlongWords (const juce::String& text, float lineWidth,
                                 const std::function<float (const juce::String&)>& measure);
} // namespace Tobrek::ui
