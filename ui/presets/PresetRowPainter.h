#pragma once

#include "ui/presets/PresetBrowserRow.h"

#include <juce_graphics/juce_graphics.h>

// How one row of the preset browser looks, from a small state, so a test can
// paint any row into an image.
struct PresetRowPaintState
{
    int width = 0;
    int height = 0;
    bool selected = false;
    bool hovered = false;
    bool deleteEnabled = false;
    bool folderExpanded = true;
};

void paintPresetRow (juce::Graphics& g, const PresetBrowserRow& row, const PresetRowPaintState& state);

// The row backgrounds and texts.
namespace PresetRowColours
{
juce::Colour text();
juce::Colour dark();
juce::Colour hover();
} // namespace PresetRowColours
