#pragma once

// What the X server shows: areas of the screen read back as images, and the few
// comparisons the end-to-end tests judge them by. Comparisons are over whole
// regions (mean differences, changed fractions), never single pixels, so that
// anti-aliasing, fades caught midway and font rendering do not decide a test.
#include <juce_graphics/juce_graphics.h>

namespace e2e
{
class ScreenProbe
{
public:
    ScreenProbe();
    ~ScreenProbe();

    bool isAvailable() const noexcept;

    // The screen's pixels in `area` (screen coordinates, clipped to the screen),
    // as an RGB image; a null image without an X server.
    juce::Image grab (juce::Rectangle<int> area) const;
    juce::Image grabScreen() const;
    juce::Rectangle<int> screenBounds() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (ScreenProbe)
};

// Mean absolute difference of two equally sized images, per channel, 0..255;
// images of different sizes count as entirely different (255).
double meanDifference (const juce::Image& a, const juce::Image& b);

// Fraction (0..1) of pixels whose largest channel difference exceeds `threshold`.
double changedFraction (const juce::Image& a, const juce::Image& b, int threshold = 24);

// Mean brightness (0..255, the mean of the three channels) of an image.
double meanBrightness (const juce::Image& image);

// The part of `image` inside `area` (image coordinates).
juce::Image crop (const juce::Image& image, juce::Rectangle<int> area);

// Writes a PNG when the folder named by BRASHIVORE_E2E_SHOTS exists (CI keeps
// it as an artefact); a name may carry the test's name. Returns the file.
juce::File keepShot (const juce::Image& image, const juce::String& name);
} // namespace e2e
