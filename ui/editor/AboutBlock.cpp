/*
 * Paints centred lines of text from the top down. Each removeFromTop hands out one strip and moves
 * the start of the next, so the order of the calls is the layout; the strips and gaps add up to
 * 106 pixels of height.
 */
#include "ui/editor/AboutBlock.h"

#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/ThemePalette.h"

AboutBlock::AboutBlock (const juce::String& versionText) : version (versionText)
{
    setInterceptsMouseClicks (false, false);
}

void AboutBlock::paint (juce::Graphics& g)
{
    auto area = getLocalBounds().toFloat();
    const auto text = [&g] (const juce::String& s, const juce::Font& f, juce::Colour c, juce::Rectangle<float> r) {
        g.setColour (c);
        g.setFont (f);
        g.drawText (s, r, juce::Justification::centred, false);
    };

    text ("BRASHIVORE", makeJostFont (26.0f), ThemePalette::colour (11), area.removeFromTop (34.0f));
    text ("CLIPPER  /  SATURATOR", makeMontserratFont (10.0f), ThemePalette::colour (8), area.removeFromTop (16.0f));

    // A short accent rule between the name and the maker.
    area.removeFromTop (10.0f);
    g.setColour (ThemePalette::colour (6));
    // Drawn at the top of what is left without taking any height, so the 12 pixels removed next
    // hold the 2 of the rule and a gap of 10.
    g.fillRect (juce::Rectangle<float> (area.getCentreX() - 24.0f, area.getY(), 48.0f, 2.0f));
    area.removeFromTop (12.0f);

    text ("by Tobrek", makeMontserratFont (12.0f), ThemePalette::colour (0).withAlpha (0.8f), area.removeFromTop (18.0f));
    text ("Version " + version, makeMontserratFont (11.0f), ThemePalette::colour (8), area.removeFromTop (16.0f));
}
