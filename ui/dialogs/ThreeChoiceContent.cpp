/*
 * Extends the two-button confirm card with a middle button. The first and third choices go to the
 * base class as its confirm and cancel buttons.
 */
#include "ui/dialogs/ThreeChoiceContent.h"

#include "ui/dialogs/DialogCardParts.h"
#include "ui/dialogs/DialogLayout.h"
#include "ui/kit/EmbeddedTypefaces.h"

namespace TobDialog
{
ThreeChoiceContent::ThreeChoiceContent (const juce::String& title, const juce::String& message,
                                        const juce::String& firstChoice, const juce::String& secondChoice,
                                        const juce::String& thirdChoice)
    : ConfirmContent (title, message, firstChoice, thirdChoice),
      middleButton (secondChoice, makeMontserratFont (Layout::buttonFontHeight))
{
    addAndMakeVisible (middleButton);
    CardParts::styleButton (middleButton);
    middleButton.repaint();
    // A virtual call made during the base constructor cannot reach this override, so the
    // three-button row needs its own layout here.
    resized();
}

ThreeChoiceContent::~ThreeChoiceContent() = default;

void ThreeChoiceContent::resized()
{
    // The base layout comes first; the row below then replaces its button positions.
    ConfirmContent::resized();
    CardParts::layOutButtonRow ({ &confirmButton, &middleButton, &cancelButton }, getWidth(), getHeight());
}
} // namespace TobDialog
