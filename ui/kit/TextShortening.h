#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Width of text set on one line in font, as juce::Graphics::drawText lays it
// out and judges whether it fits: the advance of every character, blanks at
// either end included (drawText cuts a text whose trailing blank overflows).
// Text shortened by this measure to a width is drawn whole in that width.
float measureTextWidth (const juce::String& text, const juce::Font& font);

// The longest leading part of text that fits in width with "..." appended; a
// leading or trailing blank of text is kept round the result. Text that fits,
// or a width of 0 or less, is returned unchanged. measure gives a text's width.
// When text ends with keptEnd (before its trailing blank), that end is never
// cut: it follows the "..." and the part before it gives way ("Long na... *").
juce::String shortenWithEllipsis (const juce::String& text, float width,
                                  const std::function<float (const juce::String&)>& measure,
                                  const juce::String& keptEnd = {});
