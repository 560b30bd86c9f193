#pragma once

#include <juce_graphics/juce_graphics.h>

// A background drawn from double-resolution artwork at whatever scale the
// window shows it. At 200 % the artwork maps one to one onto the screen; at
// any other scale a copy resampled once for that scale is kept, so a repaint
// is a plain copy of pixels instead of a resampling of the whole artwork.
class ScaledBackground
{
public:
    ScaledBackground() = default;

    // The 2x artwork; its own alpha is dropped (the backgrounds are opaque).
    void setImage (const juce::Image& artwork);
    const juce::Image& getImage() const noexcept { return source; }
    bool isValid() const noexcept { return source.isValid(); }

    // Draws the artwork over (0, 0) .. (width / 2, height / 2) of g's space.
    void draw (juce::Graphics& g);

    // The copy used for the last scale other than 2 (tests).
    const juce::Image& getScaledCopy() const noexcept { return scaled; }

private:
    juce::Image source, scaled;
    float scaledFor = 0.0f;
};
