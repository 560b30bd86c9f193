#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace Tobrek::ui
{
// Corner radii in pixels: top-left, top-right, bottom-left, bottom-right.
using CornerRadii = std::array<float, 4>;

// A rectangle whose corners with a radius above 0 are rounded, all with the
// largest of the four radii; a plain rectangle when none is above 0. Kept
// between paints and rebuilt only when the bounds or a radius change, or
// after invalidate().
class CornerShape
{
public:
    const juce::Path& get (juce::Rectangle<float> bounds, const CornerRadii& radii);
    void invalidate() noexcept { valid = false; }
    bool isValid() const noexcept { return valid; }

    static juce::Path make (juce::Rectangle<float> bounds, const CornerRadii& radii);
    static bool allSquare (const CornerRadii& radii) noexcept;

private:
    juce::Path path;
    juce::Rectangle<float> keyBounds;
    CornerRadii keyRadii {};
    bool valid = false;
};
} // namespace Tobrek::ui
