/*
 * Paints the panel's soft-shadowed shape over its whole bounds.
 */
#include "ui/editor/AdvancedPanel.h"

#include "ui/kit/SoftShadow.h"

void AdvancedPanel::paint (juce::Graphics& g)
{
    drawSoftShadow (g, standardPanelStyle(), getLocalBounds().toFloat());
}
