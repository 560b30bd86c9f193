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
} // namespace tobRescale
