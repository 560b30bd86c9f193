#pragma once

#include <juce_graphics/juce_graphics.h>

// Everything drawSoftShadow needs to paint one raised, rounded panel: two
// optional blurred shadow layers (skipped when their colour is transparent),
// a vertical body gradient, a gloss band, a shade band and a border.
struct SoftPanelStyle
{
    juce::Colour shadowColour1;
    int shadowRadius1 = 0;     // blur radius, pixels
    float shadowSpread1 = 0;   // the layer's shape exceeds the panel by this on every side
    float shadowOffsetY1 = 0;  // downward shift of the layer
    juce::Colour shadowColour2;
    int shadowRadius2 = 0;
    float shadowSpread2 = 0;
    float shadowOffsetY2 = 0;
    juce::Colour bodyTopColour;
    juce::Colour bodyBottomColour;
    juce::Colour borderColour;
    juce::Colour glossColour;  // top of the gloss band, fading down to transparent
    juce::Colour shadeColour;  // bottom of the shade band, fading up to transparent
    float cornerRadius = 0;
    float borderThickness = 1;
};

// The look of the advanced panels and the dialog cards.
inline SoftPanelStyle standardPanelStyle()
{
    SoftPanelStyle s;
    s.shadowColour1 = juce::Colour (0x7A000000);
    s.shadowRadius1 = 52;
    s.shadowSpread1 = 8.0f;
    s.shadowOffsetY1 = 16.0f;
    s.shadowColour2 = juce::Colour (0x3B000000);
    s.shadowRadius2 = 32;
    s.shadowSpread2 = 4.0f;
    s.shadowOffsetY2 = 5.0f;
    s.bodyTopColour = juce::Colour (0xDE0F0F12);
    s.bodyBottomColour = juce::Colour (0xD1030305);
    s.borderColour = juce::Colour (0x33FFFFFF);
    s.glossColour = juce::Colour (0x1AFFFFFF);
    s.shadeColour = juce::Colour (0x3D000000);
    s.cornerRadius = 12.0f;
    s.borderThickness = 1.0f;
    return s;
}
