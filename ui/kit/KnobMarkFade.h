#pragma once

#include "ui/kit/KnobArt.h"

#include <juce_graphics/juce_graphics.h>

// How much of a knob's mark shows while the knob's value text is drawn in a
// band across it: all of it while the mark keeps fadeUnits or more away from
// the band, fading out as it nears, none from where it would touch. So the
// text is never crossed, and a mark is never cut off half way.
namespace KnobMarkFade
{
inline constexpr float fadeUnits = 3.0f;
// Round the mark's drawn bar: its shadow and smoothed edges (picture widths).
inline constexpr float markMargin = KnobArt::pointerShadowDrop + 0.004f;

// 1 whole, 0 gone. The picture is drawn pictureWidth units wide centred on
// centre and turned by angle (radians, clockwise from 12 o'clock).
float visibility (const KnobArt::Mark& mark, juce::Point<float> centre, float pictureWidth, float angle,
                  juce::Rectangle<float> band) noexcept;
} // namespace KnobMarkFade
