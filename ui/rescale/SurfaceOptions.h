#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>

namespace tobRescale
{
// What a surface takes from its surroundings. Every member has a default that
// a plug-in uses; tests replace them.
struct SurfaceOptions
{
    // Folder of the settings file; empty: the maker folder.
    juce::File settingsFolder;
    // Millisecond clock for requests and fades; empty: juce::Time::getMillisecondCounter.
    std::function<juce::uint32()> clock;
    // User area of the display that shows `screenBounds`; empty: the desktop's displays.
    std::function<std::optional<juce::Rectangle<int>> (juce::Rectangle<int> screenBounds)> userAreaFor;
    // Confirm a size by the wrapper's own size alone: for a host window that adds
    // bars of its own around the editor (JUCE's Standalone).
    bool confirmByWrapperSizeOnly = false;
};
} // namespace tobRescale
