#include "ui/kit/ThinCaret.h"

ThinCaret::ThinCaret (juce::Component* keyFocusOwner) : juce::CaretComponent (keyFocusOwner) {}

ThinCaret::~ThinCaret() = default;

void ThinCaret::setCaretPosition (const juce::Rectangle<int>& characterArea)
{
    // The base class keeps the blinking going and sets its own width.
    juce::CaretComponent::setCaretPosition (characterArea);
    setBounds (characterArea.withWidth (width));
}
