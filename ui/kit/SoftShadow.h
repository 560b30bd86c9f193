#pragma once

#include "ui/kit/SoftPanelStyle.h"

#include <cstddef>

// The blurred image of a rounded rectangle of width x height in colour, with a
// transparent margin of 2 * max (2, blurRadius) + 6 pixels round the shape
// (the blur spreads into it). Made on first request and cached for the life of
// the process under (width, height, corner x 100, radius, colour): repaints
// only blit. Sizes below 1 become 1, radii below 2 become 2. Message thread only.
const juce::Image& getShadowImage (int width, int height, juce::Colour colour, int blurRadius, float cornerRadius);

// Number of images in that cache (tests and diagnostics).
size_t getShadowImageCacheSize();

// Paints a whole raised panel into bounds, clipped to its rounded outline, so
// the shadow layers shade the inside of the panel. Leaves g's state as found.
void drawSoftShadow (juce::Graphics& g, const SoftPanelStyle& style, juce::Rectangle<float> bounds);
