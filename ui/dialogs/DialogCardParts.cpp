/*
 * Sets up the labels and buttons that the dialog cards share and works out where they go. The
 * setup functions give each label its text, font and colours, while the layout functions work from
 * the sizes passed in, so they can run again when a card changes size. Header layout measures the
 * text that header setup put in the label, so setup has to come first.
 */
#include "ui/dialogs/DialogCardParts.h"

#include "ui/dialogs/DialogLayout.h"
#include "ui/dialogs/ModalMessageLabel.h"
#include "ui/kit/BarButton.h"
#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/TextShortening.h"
#include "ui/kit/ThemePalette.h"

namespace TobDialog::CardParts
{
const juce::String& headerText()
{
    static const juce::String text ("Tobrek  |");
    return text;
}

void setUpHeader (juce::Component& card, juce::Label& headerLabel, juce::Label& titleLabel,
                  const juce::String& title)
{
    card.addAndMakeVisible (headerLabel);
    headerLabel.setText (headerText(), juce::dontSendNotification);
    headerLabel.setFont (makeMontserratBoldFont (Layout::textFontHeight));
    headerLabel.setColour (juce::Label::textColourId, ThemePalette::colour (0));
    headerLabel.setJustificationType (juce::Justification::centredLeft);

    card.addAndMakeVisible (titleLabel);
    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setFont (makeMontserratFont (Layout::textFontHeight));
    titleLabel.setColour (juce::Label::textColourId, ThemePalette::colour (0));
    titleLabel.setJustificationType (juce::Justification::centredLeft);
}

void setUpMessage (juce::Component& card, Tobrek::ui::ModalMessageLabel& messageLabel, const juce::String& message)
{
    card.addAndMakeVisible (messageLabel);
    messageLabel.setText (message, juce::dontSendNotification);
    messageLabel.setMessageFont (makeMontserratFont (Layout::textFontHeight));
    messageLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    messageLabel.setJustificationType (juce::Justification::centred);
}

int headerLabelWidth (const juce::Label& headerLabel, int rowWidth)
{
    // Measured in the same bold font that setUpHeader gives the label; if the two differed, the
    // title would start too early or too late.
    const auto textWidth = measureTextWidth (headerLabel.getText(), makeMontserratBoldFont (Layout::textFontHeight));
    return juce::jmin (rowWidth, (int) std::ceil (textWidth) + Layout::headerTextExtra);
}

void layOutHeader (juce::Label& headerLabel, juce::Label& titleLabel, int cardWidth, int cardHeight, int rowHeight)
{
    const int h = juce::jmin (cardHeight, rowHeight);
    const int r = juce::jmax (cardWidth - 2 * Layout::sideMargin, 0);
    const int labelHeight = juce::jmax (h - Layout::headerLabelShrink, 0);
    // A card 480 wide with a row of 40 gives r = 456 and labels 28 high. hw is at most r, so the
    // title's width r - hw is never negative, and the title ends at 468, 12 short of the right
    // edge.
    const int hw = headerLabelWidth (headerLabel, r);

    headerLabel.setBounds (Layout::sideMargin, Layout::headerTop, hw, labelHeight);
    titleLabel.setBounds (hw + Layout::sideMargin, Layout::headerTop, r - hw, labelHeight);
}

void styleButton (BarButton& button)
{
    button.lightText = true;
    button.roleColours = true;
    button.pinkHover = true;
    button.cornerRadii = { Layout::buttonCornerRadius, Layout::buttonCornerRadius,
                           Layout::buttonCornerRadius, Layout::buttonCornerRadius };
    button.invalidateOutline();
    button.setSize (Layout::buttonWidth, Layout::buttonHeight);
}

void layOutButtonRow (std::initializer_list<BarButton*> buttons, int cardWidth, int cardHeight)
{
    // Two buttons on a 480 x 180 card take 128 + 148 = 276, so they start at x = 102 and 250, with
    // y = 126. The pointers must not be null.
    int x = (cardWidth - Layout::buttonRowWidth ((int) buttons.size())) / 2;
    const int y = cardHeight - Layout::buttonRowFromBottom;

    for (auto* b : buttons)
    {
        b->setBounds (x, y, Layout::buttonWidth, Layout::buttonHeight);
        x += Layout::buttonPitch;
    }
}
} // namespace TobDialog::CardParts
