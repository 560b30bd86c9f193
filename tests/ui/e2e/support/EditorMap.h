#pragma once

// From the editor's own units (the 752 x 480 layout of EditorGeometry) to the
// screen, for an editor shown at `screen` (the wrapper scales it uniformly).
#include "ui/editor/EditorGeometry.h"

#include <juce_graphics/juce_graphics.h>

namespace e2e
{
struct EditorMap
{
    juce::Rectangle<int> screen;

    double scale() const noexcept { return (double) screen.getWidth() / (double) EditorGeometry::width; }

    juce::Point<int> point (double ux, double uy) const noexcept
    {
        return { screen.getX() + juce::roundToInt (ux * scale()), screen.getY() + juce::roundToInt (uy * scale()) };
    }

    juce::Point<int> centre (EditorGeometry::Box b) const noexcept { return point (b.centreX(), b.centreY()); }

    // A box's screen area, shrunk by `insetUnits` on every side (probes keep off edges
    // that anti-aliasing and hover borders touch).
    juce::Rectangle<int> area (EditorGeometry::Box b, double insetUnits = 0.0) const noexcept
    {
        const auto tl = point (b.x + insetUnits, b.y + insetUnits);
        const auto br = point (b.right() - insetUnits, b.bottom() - insetUnits);
        return { tl, br };
    }

    // The scale in percent the editor shows at (100 for 752 units on 752 pixels).
    int percent() const noexcept { return juce::roundToInt (scale() * 100.0); }
};
} // namespace e2e
