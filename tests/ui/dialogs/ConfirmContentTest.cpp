/*
 * Pins down the geometry, texts and opacity of the confirmation cards by building them directly
 * and reading their child components. Expected heights come from measuring the message separately
 * with the same font and width, so the tests follow the font metrics, while card width, margins
 * and thresholds are fixed numbers. A change to the layout constants therefore has to be matched
 * here.
 */
#include <gtest/gtest.h>

#include "../kit/KitTestHelpers.h"
#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/DialogCardParts.h"
#include "ui/dialogs/DialogLayout.h"
#include "ui/dialogs/ThreeChoiceContent.h"
#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/TextShortening.h"

#include <set>

namespace
{
namespace Layout = TobDialog::Layout;

// Gives n short lines joined by line breaks with none at the end, so n is also the number of lines
// laid out.
juce::String lines (int n)
{
    juce::StringArray a;
    for (int i = 1; i <= n; ++i)
        a.add ("Line " + juce::String (i));
    return a.joinIntoString ("\n");
}

// The message height V that the card is sized from, measured independently.
int measureMessage (const juce::String& message)
{
    Tobrek::ui::ModalMessageLabel probe;
    probe.setText (message, juce::dontSendNotification);
    probe.setMessageFont (makeMontserratFont (Layout::textFontHeight));
    return probe.getTextHeightForWidth (Layout::confirmMeasureWidth);
}

TEST (ConfirmContent, HeightFollowsTheMessageAcrossBothThresholds)
{
    // One line's height in this JUCE's metrics; the thresholds 68 and 248 are
    // then crossed at whatever line counts these metrics give.
    const int lineHeight = measureMessage ("One line") - Layout::messagePadding;
    // A line height near zero would let the height formula below hold without testing anything, so
    // the test stops here.
    ASSERT_GT (lineHeight, 8);

    std::set<int> regimes;
    bool sawJustBelowShort = false, sawAtOrAboveShort = false, sawJustBelowScroll = false, sawScroll = false;

    for (int n = 0; n <= 20; ++n)
    {
        const auto message = n == 0 ? juce::String() : lines (n);
        const int v = measureMessage (message);
        EXPECT_EQ (v, n * lineHeight + Layout::messagePadding) << n << " lines";

        // The pieces meet without a jump, as 68 + 112 is 180 and 248 + 112 is 360. With a 17-pixel
        // line and a padding of 4, three lines (55) give 180, four (72) give 184, fourteen (242)
        // give 354 and fifteen (259) give 360.
        const int expected = v < 68 ? 180 : (v < 248 ? v + 112 : 360);
        TobDialog::ConfirmContent card ("Title", message, "OK", "Cancel");
        EXPECT_EQ (card.getWidth(), 480);
        EXPECT_EQ (card.getHeight(), expected) << n << " lines, V " << v;
        // The message area is what remains after 112 pixels of header and buttons, so it ranges
        // from 68 to 248 high; 452 is the 480 width less 14 on each side.
        EXPECT_EQ (card.messageLabel.getBounds(), juce::Rectangle<int> (14, 46, 452, expected - 112)) << n;

        // The message scrolls exactly when the laid-out text (+4) is taller than its area.
        const bool scrolls = card.messageLabel.getLayout().getHeight() + 4 > (float) (expected - 112);
        EXPECT_EQ (card.messageLabel.isScrollBarShowing(), scrolls) << n;
        // At exactly 248 the card has its full height but the text still fits, hence the strict
        // comparison here against >= in the height rule.
        EXPECT_EQ (scrolls, v > 248) << n;

        regimes.insert (v < 68 ? 0 : (v < 248 ? 1 : 2));
        // Each flag needs a line count whose neighbour lies across the threshold, which shows that
        // the loop tested both sides of 68 and 248.
        sawJustBelowShort |= v < 68 && v + lineHeight >= 68;
        sawAtOrAboveShort |= v >= 68 && v - lineHeight < 68;
        sawJustBelowScroll |= v < 248 && v + lineHeight >= 248;
        sawScroll |= v >= 248 && v - lineHeight < 248;
    }

    EXPECT_EQ (regimes.size(), 3u);
    // If other font metrics kept the 20 lines from reaching a threshold, this fails instead of
    // letting the loop pass with a range untested.
    EXPECT_TRUE (sawJustBelowShort && sawAtOrAboveShort && sawJustBelowScroll && sawScroll);
}

TEST (ConfirmContent, EmptyMessageGivesTheSmallestCard)
{
    TobDialog::ConfirmContent card ("", "", "", "");
    // An empty text measures as padding alone, far below 68, so the minimum height applies.
    EXPECT_EQ (card.messageLabel.getTextHeightForWidth (452), 4);
    EXPECT_EQ (card.getHeight(), 180);
    EXPECT_EQ (card.titleLabel.getText(), "");
}

TEST (ConfirmContent, ButtonsAndTheirTexts)
{
    struct Case { const char* confirm; const char* cancel; const char* shownConfirm; bool twoButtons; };
    // An empty confirm text falls back to OK, while an empty cancel text removes that button and
    // centres the other. Both labels are shown in capitals.
    const Case cases[] = {
        { "Delete", "Cancel", "DELETE", true },
        { "Overwrite", "cancel", "OVERWRITE", true },
        { "", "Cancel", "OK", true },
        { "OK", "", "OK", false },
        { "", "", "OK", false },
        { "Got it", "", "GOT IT", false },
    };

    for (const auto& c : cases)
    {
        TobDialog::ConfirmContent card ("Title", "Message", c.confirm, c.cancel);
        const int H = card.getHeight();
        EXPECT_EQ (card.confirmButton.getButtonText(), c.shownConfirm);
        EXPECT_EQ (card.cancelButton.isVisible(), c.twoButtons);
        if (c.twoButtons)
        {
            EXPECT_EQ (card.cancelButton.getButtonText(), juce::String (c.cancel).toUpperCase());
            // Two 128-pixel buttons and a gap of 20 take 276, so the row starts at (480 - 276) / 2
            // = 102 and the second button at 250. A single button starts at (480 - 128) / 2 = 176.
            EXPECT_EQ (card.confirmButton.getBounds(), juce::Rectangle<int> (102, H - 54, 128, 32)) << c.confirm;
            EXPECT_EQ (card.cancelButton.getBounds(), juce::Rectangle<int> (250, H - 54, 128, 32));
            EXPECT_EQ (card.cancelButton.getX() - card.confirmButton.getRight(), 20);
        }
        else
        {
            EXPECT_EQ (card.confirmButton.getBounds(), juce::Rectangle<int> (176, H - 54, 128, 32)) << c.confirm;
        }

        // The styling is checked on the cancel button even when it is hidden.
        for (auto* b : { &card.confirmButton, &card.cancelButton })
        {
            EXPECT_TRUE (b->lightText && b->roleColours && b->pinkHover);
            EXPECT_EQ (b->cornerRadii[0], 12.0f);
            EXPECT_EQ (b->cornerRadii[3], 12.0f);
        }
    }
}

TEST (ConfirmContent, HeaderThenTitleRightAfterIt)
{
    TobDialog::ConfirmContent card ("Delete Preset", "Message", "Delete", "Cancel");
    EXPECT_EQ (card.headerLabel.getText(), "Tobrek  |");

    const int textWidth = (int) std::ceil (measureTextWidth ("Tobrek  |", makeMontserratBoldFont (16.0f)));
    // Guards against a font that measures as nothing, which would make the positions below
    // meaningless.
    EXPECT_GT (textWidth, 40);
    EXPECT_EQ (card.headerLabel.getBounds(), juce::Rectangle<int> (12, 6, textWidth + 10, 28));
    // The title begins where the header ends, 12 + textWidth + 10, and its width shrinks by the
    // same amount, so its right edge stays at 468, 12 from the card's edge.
    EXPECT_EQ (card.titleLabel.getBounds(), juce::Rectangle<int> (textWidth + 22, 6, 456 - textWidth - 10, 28));
    EXPECT_EQ (card.titleLabel.getText(), "Delete Preset");
}

TEST (TobModalContent, CardIsOpaqueSoTheEditorDoesNotShowThrough)
{
    TobDialog::ConfirmContent card ("Title", "Message", "OK", "");
    auto renderOver = [&] (juce::Colour behind) {
        return kit_test::render (card.getWidth(), card.getHeight(), [&] (juce::Graphics& g) {
            g.fillAll (behind);
            card.paintEntireComponent (g, true);
        });
    };
    // Any translucent pixel would mix in the backdrop and come out differently over white and
    // black, so equal pixels prove that the card covers it.
    const auto overWhite = renderOver (juce::Colours::white);
    const auto overBlack = renderOver (juce::Colours::black);

    // Everywhere inside the rounded outline (corners aside) the card alone decides the colour.
    for (int y = 14; y < card.getHeight() - 14; y += 7)
        for (int x = 14; x < card.getWidth() - 14; x += 7)
            ASSERT_EQ (overWhite.getPixelAt (x, y).getARGB(), overBlack.getPixelAt (x, y).getARGB()) << x << "," << y;
}

TEST (ThreeChoiceContent, ChoicesLeftToRightSecondAsGiven)
{
    TobDialog::ThreeChoiceContent card ("Unsaved", "Keep the changes?", "Save", "Don't save", "Cancel");
    const int H = card.getHeight();
    EXPECT_EQ (card.confirmButton.getButtonText(), "SAVE");
    EXPECT_EQ (card.middleButton.getButtonText(), "Don't save");
    EXPECT_EQ (card.cancelButton.getButtonText(), "CANCEL");
    // Three buttons and two gaps take 424, so the row starts at 28 and each next button is 148
    // further on.
    EXPECT_EQ (card.confirmButton.getBounds(), juce::Rectangle<int> (28, H - 54, 128, 32));
    EXPECT_EQ (card.middleButton.getBounds(), juce::Rectangle<int> (176, H - 54, 128, 32));
    EXPECT_EQ (card.cancelButton.getBounds(), juce::Rectangle<int> (324, H - 54, 128, 32));
    EXPECT_TRUE (card.middleButton.pinkHover);

    card.setSize (480, 300); // relaid out on every resize
    // The buttons hang from the bottom edge: 300 - 54 = 246.
    EXPECT_EQ (card.middleButton.getBounds(), juce::Rectangle<int> (176, 246, 128, 32));
}
} // namespace
