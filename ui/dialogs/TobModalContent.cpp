#include "ui/dialogs/TobModalContent.h"

#include "ui/kit/SoftShadow.h"

namespace TobDialog
{
TobModalContent::TobModalContent()
{
    setOpaque (false);
}

TobModalContent::~TobModalContent() = default;

void TobModalContent::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto style = standardPanelStyle();

    // The panel body is slightly translucent: over the editor, the controls
    // behind would show through the card as ghosts. An opaque base as dark as
    // the dimmed editor keeps the look and hides them.
    g.setColour (juce::Colour (cardBaseColour));
    g.fillRoundedRectangle (bounds, style.cornerRadius);
    drawSoftShadow (g, style, bounds);
}
} // namespace TobDialog
