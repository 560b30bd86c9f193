#pragma once

#include "ui/rescale/SizeProtocol.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

namespace tobRescale
{
// One display as the desktop reports it.
struct DisplayArea
{
    juce::Rectangle<int> totalArea;
    juce::Rectangle<int> userArea;
};

// The user area of the display that overlaps `screenBounds` most (on equal
// overlap the later display wins); none when there are no displays.
std::optional<juce::Rectangle<int>> userAreaOfBestDisplay (const std::vector<DisplayArea>& displays,
                                                           juce::Rectangle<int> screenBounds);

// Whether the content at `percent` fits in `userArea` once room for frames and
// bars is left; `scaleFactor` is the factor between the surface's units and
// the desktop's (a host's own scaling).
bool fitsInUserArea (juce::Rectangle<int> userArea, Size content, int percent, double scaleFactor) noexcept;

// Where a window goes so that, with the `frame` the window system draws around
// it, it lies inside `userArea`: moved as little as needed, not at all when it
// fits. A window larger than the area goes to the area's top-left corner, so
// its title bar stays in reach.
juce::Rectangle<int> placeInUserArea (juce::Rectangle<int> window, juce::BorderSize<int> frame,
                                      juce::Rectangle<int> userArea) noexcept;
} // namespace tobRescale
