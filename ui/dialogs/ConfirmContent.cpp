/*
 * Builds a confirmation card with a title, a message and one or two buttons. The constructor fills
 * the labels and settles which buttons show, then takes the height from the wrapped message;
 * resized() places everything from the current size.
 */
#include "ui/dialogs/ConfirmContent.h"

#include "ui/dialogs/DialogCardParts.h"
#include "ui/dialogs/DialogLayout.h"
#include "ui/kit/EmbeddedTypefaces.h"

namespace TobDialog
{
namespace
{
juce::String orDefault (const juce::String& text, const char* fallback)
{
    // Only a zero-length string gets the fallback; text made of spaces is kept.
    return text.isEmpty() ? juce::String (fallback) : text;
}
} // namespace

ConfirmContent::ConfirmContent (const juce::String& title, const juce::String& message,
                                const juce::String& confirmText, const juce::String& cancelText)
    : confirmButton (orDefault (confirmText, "OK"), makeMontserratFont (Layout::buttonFontHeight)),
      cancelButton (orDefault (cancelText, "CANCEL"), makeMontserratFont (Layout::buttonFontHeight))
{
    CardParts::setUpHeader (*this, headerLabel, titleLabel, title);

    CardParts::setUpMessage (*this, messageLabel, message);

    addAndMakeVisible (confirmButton);
    confirmButton.setButtonText (orDefault (confirmText, "OK").toUpperCase());
    CardParts::styleButton (confirmButton);

    addAndMakeVisible (cancelButton);
    cancelButton.setButtonText (orDefault (cancelText, "CANCEL").toUpperCase());
    CardParts::styleButton (cancelButton);
    // Tests the caller's text, not the fallback, so an empty cancelText gives a one-button card.
    if (cancelText.isEmpty())
        cancelButton.setVisible (false);

    // Must stay last: measuring needs the message text in place, and setSize() runs resized(),
    // which reads the cancel button's visibility.
    setSize (Layout::confirmWidth, heightForMessage (messageLabel.getTextHeightForWidth (Layout::confirmMeasureWidth)));
}

ConfirmContent::~ConfirmContent() = default;

int ConfirmContent::heightForMessage (int v) noexcept
{
    // Both limits are exclusive: a height equal to confirmShortMessage already gets the chrome
    // added, and one equal to confirmScrollMessage gets the maximum.
    if (v < Layout::confirmShortMessage)
        return Layout::confirmMinHeight;
    if (v < Layout::confirmScrollMessage)
        return v + Layout::confirmChromeHeight;
    return Layout::confirmMaxHeight;
}

void ConfirmContent::resized()
{
    const int W = getWidth(), H = getHeight();
    CardParts::layOutHeader (headerLabel, titleLabel, W, H, Layout::confirmHeaderHeight);

    const int h = juce::jmin (H, Layout::confirmHeaderHeight);
    const int floor = Layout::confirmMessageFloor;
    // Takes the height beyond the floor, capped by the space under the header, less the gap. With
    // H at or below the floor this is 0 minus the gap, which the outer jmax lifts to 0.
    const int messageHeight = juce::jmax (juce::jmin (juce::jmax (H, floor) - floor, H - h) - Layout::messageBottomGap, 0);
    messageLabel.setBounds (Layout::confirmMessageInset, h + Layout::headerTop,
                            juce::jmax (W - 2 * Layout::confirmMessageInset, 0), messageHeight);

    if (cancelButton.isVisible())
        CardParts::layOutButtonRow ({ &confirmButton, &cancelButton }, W, H);
    else
        CardParts::layOutButtonRow ({ &confirmButton }, W, H);
}
} // namespace TobDialog
