/*
 * Builds and caches the outline path of a rectangle with optional rounded corners; get calls make
 * only when its key no longer matches.
 */
#include "ui/kit/CornerShape.h"

#include <algorithm>

namespace Tobrek::ui
{
bool CornerShape::allSquare (const CornerRadii& radii) noexcept
{
    return std::all_of (radii.begin(), radii.end(), [] (float r) { return r <= 0.0f; });
}

juce::Path CornerShape::make (juce::Rectangle<float> bounds, const CornerRadii& radii)
{
    juce::Path p;

    if (allSquare (radii))
    {
        p.addRectangle (bounds);
        return p;
    }

    // Radii {8, 0, 4, 0} round the top-left and bottom-left corners, both at 8.
    const float r = *std::max_element (radii.begin(), radii.end());
    p.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), r, r,
                           radii[0] > 0.0f, radii[1] > 0.0f, radii[2] > 0.0f, radii[3] > 0.0f);
    return p;
}

const juce::Path& CornerShape::get (juce::Rectangle<float> bounds, const CornerRadii& radii)
{
    if (! valid || bounds != keyBounds || radii != keyRadii)
    {
        path = make (bounds, radii);
        keyBounds = bounds;
        keyRadii = radii;
        valid = true;
    }
    // The reference is to the cached member, so a later get with another key changes the path
    // behind it.
    return path;
}
} // namespace Tobrek::ui
