#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Tobrek::ui
{
// Blurs an image in place with the stack blur (a triangular kernel of 2r + 1
// taps, weights 1, 2, .., r + 1, .., 2, 1; edges repeat the border pixel),
// horizontally then vertically, over every channel alike. Works on ARGB
// (premultiplied), RGB and single-channel images. The radius is clamped to
// 1..254; below 1 the image is left as it is.
void stackBlur (juce::Image& image, int radius);

inline constexpr int maxStackBlurRadius = 254;
} // namespace Tobrek::ui
