/*
 * Builds the card's parts once in the constructor, with returnSubmits choosing between a one-line
 * field that submits on Return and a multi-line field with a PASTE button. The layout then works
 * downwards: header, message sized by its wrapped height, and the field in what remains above the
 * buttons. A derived card can replace resized() and still share the header row.
 */
#include "ui/dialogs/TextInputContent.h"

#include "ui/dialogs/DialogCardParts.h"
#include "ui/dialogs/DialogLayout.h"
#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/ThemePalette.h"
#include "ui/kit/TobDialogLookAndFeel.h"

namespace TobDialog
{
TextInputContent::TextInputContent (const juce::String& title, const juce::String& message,
                                    const juce::String& initialText, bool submitsOnReturn)
    : pasteButton ("PASTE", makeMontserratFont (Layout::buttonFontHeight)),
      confirmButton ("OK", makeMontserratFont (Layout::buttonFontHeight)),
      cancelButton ("CANCEL", makeMontserratFont (Layout::buttonFontHeight)),
      returnSubmits (submitsOnReturn)
{
    CardParts::setUpHeader (*this, headerLabel, titleLabel, title);

    CardParts::setUpMessage (*this, messageLabel, message);

    addAndMakeVisible (textEditor);
    textEditor.setMultiLine (! returnSubmits, true);
    textEditor.setReturnKeyStartsNewLine (! returnSubmits);
    textEditor.setMaxTextLength (returnSubmits ? Layout::maxSingleLineChars : Layout::maxMultiLineChars);
    // A JUCE text editor applies its font to text inserted afterwards, so the font is set before
    // the initial text.
    textEditor.setFont (makeMontserratFont (Layout::textFontHeight));
    textEditor.setText (initialText, true);

    const auto pink = juce::Colour (0xffd368ac);
    const auto thumb = juce::Colours::white.withAlpha ((juce::uint8) 0x80);
    const auto track = juce::Colour (0xff383838);
    textEditor.setColour (juce::TextEditor::backgroundColourId, ThemePalette::colour (4));
    textEditor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    textEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    textEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    // Alpha 0x42 is 66 of 255, about a quarter, so the background shows through the selection.
    textEditor.setColour (juce::TextEditor::highlightColourId, pink.withAlpha ((juce::uint8) 0x42));
    textEditor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    textEditor.setColour (juce::CaretComponent::caretColourId, pink);
    textEditor.setColour (juce::ScrollBar::thumbColourId, thumb);
    textEditor.setColour (juce::ScrollBar::trackColourId, track);
    // The field's own scroll bar asks the look-and-feel, not the field.
    dialogLookAndFeel.setColour (juce::ScrollBar::thumbColourId, thumb);
    dialogLookAndFeel.setColour (juce::ScrollBar::trackColourId, track);
    textEditor.setJustification (juce::Justification::centred);
    // Long text stops short of the field's rounded ends.
    textEditor.setBorder ({ 1, TobDialogLookAndFeel::fieldTextMargin, 1, TobDialogLookAndFeel::fieldTextMargin });
    textEditor.setPopupMenuEnabled (true);

    addAndMakeVisible (pasteButton);
    CardParts::styleButton (pasteButton);
    // Has to follow addAndMakeVisible, which shows the button. In the one-line form it stays a
    // hidden child, and resized() leaves it out of the row.
    pasteButton.setVisible (! returnSubmits);

    addAndMakeVisible (confirmButton);
    CardParts::styleButton (confirmButton);
    addAndMakeVisible (cancelButton);
    CardParts::styleButton (cancelButton);

    // onSubmit is looked up when Return is pressed, so it can be set or replaced after
    // construction.
    if (returnSubmits)
        textEditor.onReturn = [this] {
            if (onSubmit)
                onSubmit();
        };

    // Comes last because the size change runs resized(), which measures the message and places the
    // children set up above. During construction this reaches this class's resized(), not an
    // override in a derived card.
    setSize (Layout::textInputWidth, Layout::textInputHeight);
}

TextInputContent::~TextInputContent() = default;

void TextInputContent::layOutHeaderRow()
{
    CardParts::layOutHeader (headerLabel, titleLabel, getWidth(), getHeight(), Layout::textInputHeaderHeight);
}

void TextInputContent::resized()
{
    const int W = getWidth(), H = getHeight();
    layOutHeaderRow();

    // On a card lower than the header, h shrinks to the card's height, so the space below it is 0
    // rather than negative.
    const int h = juce::jmin (H, Layout::textInputHeaderHeight);
    const int r = juce::jmax (W - 2 * Layout::sideMargin, 0);

    const int B = messageLabel.getTextHeightForWidth (W - 2 * Layout::sideMargin);
    // The message's share depends on its wrapped height: a fixed share below the one-line
    // threshold, its own height plus a gap below the two-line threshold, and a fixed maximum
    // beyond that. A longer message scrolls inside its label.
    const int E = B < Layout::textMessageOneLine ? Layout::textMessageShareOneLine
                : B < Layout::textMessageTwoLines ? B + Layout::messageBottomGap
                                                  : Layout::textMessageShareMax;
    // The message never gets more than the space under the header, so D below cannot be negative.
    const int m = juce::jmin (H - h, E);
    messageLabel.setBounds (Layout::sideMargin, h + Layout::headerTop, r, juce::jmax (m - Layout::messageBottomGap, 0));

    const int D = H - h - m;
    // The button area is set aside first and the field takes the rest. On a card that is too low,
    // the field shrinks to a height of 0.
    const int G = juce::jmax (D - Layout::fieldButtonArea, 0);
    textEditor.setBounds (Layout::fieldInset, h + m + Layout::headerTop, juce::jmax (W - 2 * Layout::fieldInset, 0),
                          juce::jmax (G - Layout::messageBottomGap, 0));

    // A row without PASTE is laid out for two buttons, so no empty slot is left for the hidden
    // one.
    if (pasteButton.isVisible())
        CardParts::layOutButtonRow ({ &pasteButton, &confirmButton, &cancelButton }, W, H);
    else
        CardParts::layOutButtonRow ({ &confirmButton, &cancelButton }, W, H);
}
} // namespace TobDialog
