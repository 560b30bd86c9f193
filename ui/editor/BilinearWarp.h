#pragma once

#include <juce_graphics/juce_graphics.h>

// Draws src into dest through an affine transform (src pixel space to dest
// pixel space) with bilinear sampling, replacing dest's pixels: what JUCE's
// software renderer does for a transformed image at medium or high quality,
// without its per-pixel clipping and blending machinery, which dominates the
// cost of turning a knob image. Both images are ARGB (premultiplied); dest
// pixels that map outside src become transparent.
void bilinearWarp (const juce::Image& src, juce::Image& dest, const juce::AffineTransform& srcToDest);
