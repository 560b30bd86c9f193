/*
 * Works out in plain rectangle arithmetic which display a window belongs to, whether a scaled size
 * fits there and where the window should go, from values the caller passes in and without any
 * stored state.
 */
#include "ui/rescale/ScreenFit.h"

#include "ui/rescale/RescaleLayout.h"

namespace tobRescale
{
std::optional<juce::Rectangle<int>> userAreaOfBestDisplay (const std::vector<DisplayArea>& displays,
                                                           juce::Rectangle<int> screenBounds)
{
    std::optional<juce::Rectangle<int>> best;
    // Starts below zero so that a window outside every display, with an overlap of 0, still gets a
    // display.
    juce::int64 bestOverlap = -1;
    for (const auto& d : displays)
    {
        const auto overlap = d.totalArea.getIntersection (screenBounds);
        const auto area = (juce::int64) overlap.getWidth() * (juce::int64) overlap.getHeight();
        if (area >= bestOverlap)
        {
            bestOverlap = area;
            best = d.userArea;
        }
    }
    return best;
}

bool fitsInUserArea (juce::Rectangle<int> userArea, Size content, int percent, double scaleFactor) noexcept
{
    const double availableWidth = juce::jmax (0, userArea.getWidth() - layout::screenMarginWidth);
    const double availableHeight = juce::jmax (0, userArea.getHeight() - layout::screenMarginHeight);
    // Both sides are kept times 100 instead of dividing the percentage: content 800 wide at 150
    // with factor 1 needs 120000, which 1200 available units just meet.
    return availableWidth * 100.0 >= (double) content.width * percent * scaleFactor
        && availableHeight * 100.0 >= (double) content.height * percent * scaleFactor;
}

juce::Rectangle<int> placeInUserArea (juce::Rectangle<int> window, juce::BorderSize<int> frame,
                                      juce::Rectangle<int> userArea) noexcept
{
    const auto framed = frame.addedTo (window);
    // Left and top edges last: they win when the window is larger than the area.
    const int x = juce::jmax (userArea.getX(), juce::jmin (framed.getX(), userArea.getRight() - framed.getWidth()));
    const int y = juce::jmax (userArea.getY(), juce::jmin (framed.getY(), userArea.getBottom() - framed.getHeight()));
    // The shift is found for the framed rectangle and applied to the bare one: a window at x = 3
    // with a left frame of 8, in an area starting at 0, moves by 5 to x = 8.
    return window.translated (x - framed.getX(), y - framed.getY());
}
} // namespace tobRescale
