/*
 * Paints a thin strip over the joint of each registered pair of components, working the joint out
 * afresh from their bounds at every paint.
 */
#include "ui/rescale/JoinedUnderlay.h"

namespace tobRescale
{
JoinedUnderlay::JoinedUnderlay() = default;
JoinedUnderlay::~JoinedUnderlay() = default;

std::optional<juce::Rectangle<int>> JoinedUnderlay::seamBetween (juce::Rectangle<int> left, juce::Rectangle<int> right)
{
    if (left.getRight() != right.getX() || left.getY() != right.getY() || left.getHeight() != right.getHeight())
        return std::nullopt;
    // Half the strip lies on each side of the joint: a left button ending at x = 50 gives a strip
    // from 49 to 51.
    return juce::Rectangle<int> (left.getRight() - seamWidth / 2, left.getY(), seamWidth, left.getHeight());
}

void JoinedUnderlay::setPair (int index, juce::Component* left, juce::Component* right)
{
    if (index < 0 || index >= maxPairs)
        return;
    pairs[(size_t) index] = { left, right };
    repaint();
}

void JoinedUnderlay::setSeamColour (juce::Colour c)
{
    colour = c;
    repaint();
}

juce::Rectangle<int> JoinedUnderlay::boundsHere (juce::Component& c) const
{
    // Component bounds are relative to the parent, so they are converted from there; a component
    // without a parent is taken as it stands.
    auto* parent = c.getParentComponent();
    return parent != nullptr ? getLocalArea (parent, c.getBounds()) : c.getBounds();
}

void JoinedUnderlay::paint (juce::Graphics& g)
{
    g.setColour (colour);
    for (const auto& pair : pairs)
        if (pair.left != nullptr && pair.right != nullptr)
            if (const auto seam = seamBetween (boundsHere (*pair.left), boundsHere (*pair.right)))
                g.fillRect (*seam);
}
} // namespace tobRescale
