/*
 * Reuses the single-line form of the text-input card with its own size, message font, button label
 * and layout. The message, field and button block is centred vertically in the space below the
 * header.
 */
#include "ui/dialogs/PresetNameContent.h"

#include "ui/dialogs/DialogCardParts.h"
#include "ui/dialogs/DialogLayout.h"
#include "ui/kit/EmbeddedTypefaces.h"

namespace TobDialog
{
PresetNameContent::PresetNameContent (const juce::String& title, const juce::String& message,
                                      const juce::String& initialName)
    : TextInputContent (title, message, initialName, true)
{
    setSize (Layout::textInputWidth, Layout::presetNameHeight);
    messageLabel.setMessageFont (makeMontserratFont (Layout::presetMessageFontHeight));
    confirmButton.setLabelText ("SAVE");
    confirmButton.repaint();
    // The layout depends on the message's height in its font, so any layout made by setSize above
    // is out of date once the font has changed.
    resized();
}

PresetNameContent::~PresetNameContent() = default;

void PresetNameContent::resized()
{
    const int W = getWidth(), H = getHeight();
    layOutHeaderRow();

    const int h = juce::jmin (H, Layout::textInputHeaderHeight);
    const int r = juce::jmax (W - 2 * Layout::sideMargin, 0);

    const int B = messageLabel.getTextHeightForWidth (W - 2 * Layout::sideMargin);
    // A message below the one-line threshold gets the fixed maximum block. A taller one gets its
    // own height, capped at that maximum, plus the gap.
    const int M = B < Layout::presetMessageOneLine ? Layout::presetMessageMax
                                                   : juce::jmin (B, Layout::presetMessageMax) + Layout::messageBottomGap;
    // Half of the height left over goes above the message; when nothing is left, the offset is 0.
    const int g = juce::jmax ((H - h - M - Layout::presetBlockHeight) / 2, 0);

    messageLabel.setBounds (Layout::sideMargin, h + g + Layout::headerTop, r, juce::jmax (M - Layout::messageBottomGap, 0));
    textEditor.setBounds (Layout::fieldInset, h + g + M + Layout::presetFieldGap, juce::jmax (W - 2 * Layout::fieldInset, 0),
                          Layout::presetFieldHeight);
    CardParts::layOutButtonRow ({ &confirmButton, &cancelButton }, W, H);
}
} // namespace TobDialog
