/*
 * Paints a button as nothing but a rounded fill whose strength follows the hover level, and leaves
 * the text drawing empty.
 */
#include "ui/kit/TobrekHitboxLNF.h"

#include "ui/kit/HoverLevelSource.h"
#include "ui/kit/ThemePalette.h"

void TobrekHitboxLNF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool isHighlighted, bool isDown)
{
    float level = 0.0f;

    if (auto* source = dynamic_cast<const Tobrek::ui::HoverLevelSource*> (&button))
        level = source->getHoverLevel();
    else if (isHighlighted || isDown)
        level = 1.0f;

    if (level <= 0.001f)
        return;

    // The level is capped before scaling: 0.5 gives an opacity of 0.4, and 1.3 gives the same 0.8
    // as 1.
    g.setColour (ThemePalette::colour (1).withAlpha (maxAlpha * juce::jmin (1.0f, level)));
    g.fillRoundedRectangle (button.getLocalBounds().toFloat(), cornerRadius);
}

void TobrekHitboxLNF::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}
