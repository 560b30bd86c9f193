#pragma once

#include <juce_graphics/juce_graphics.h>

// What a BarButton's colours depend on, gathered so the colour table can be
// computed (and checked) without a component.
struct BarButtonColourState
{
    bool roleColours = false; // colour by role instead of the plain grey scheme
    bool enabled = true;      // the button and all its parents
    bool on = false;          // toggle state
    bool selected = false;    // the current choice (A/B)
    bool lightText = false;
    bool pinkHover = false;
    juce::String role;        // component property "role"
    int modeIndex = -1;       // component property "modeIndex"
    float hoverLevel = 0.0f;
};

struct BarButtonColours
{
    juce::Colour fill;
    juce::Colour text;

    static BarButtonColours forState (const BarButtonColourState& state);
};
