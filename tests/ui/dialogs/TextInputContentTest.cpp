/*
 * Tests the text input card and the preset name card: their layout, how Return and inserted text
 * are handled, and how the text is drawn. The layout tests compare component bounds with fixed
 * rectangles for messages of different length. The input tests call the editor directly and need
 * no window. The drawing tests compare snapshots by brightness, to check that the caret stays off
 * the letters and that text keeps clear of the field's ends; there the card's own look-and-feel
 * has to be set first and taken off again before the card is destroyed.
 */
#include <gtest/gtest.h>

#include "ui/dialogs/PresetNameContent.h"
#include "ui/dialogs/TextInputContent.h"
#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/KitTestHelpers.h"
#include "ui/kit/TextShortening.h"
#include "ui/kit/TobDialogLookAndFeel.h"

#include <functional>

namespace
{
using R = juce::Rectangle<int>;

// Measured rather than fixed, because the width depends on the font: the text width rounded up,
// plus 10 pixels.
int headerWidth() { return (int) std::ceil (measureTextWidth ("Tobrek  |", makeMontserratBoldFont (16.0f))) + 10; }

TEST (TextInputContent, FieldAndButtonPositions)
{
    struct Case
    {
        const char* message;
        bool returnSubmits;
        R messageBounds, field;
        std::vector<std::pair<const char*, R>> buttons; // left to right
    };
    // The message label is 12 lower than its share, and the field starts where the share ends: 54
    // + 40 = 94 for one line, 54 + 48 = 102 for two. The field's bottom stays at 306, so a longer
    // message makes it shorter: 306 - 102 = 204. The buttons are centred as a row with gaps of 20:
    // three take 3 x 128 + 2 x 20 = 424, and (640 - 424) / 2 = 108; two take 276 and start at 182.
    const Case cases[] = {
        // One line: message share 40.
        { "Enter a description", false, { 12, 54, 616, 28 }, { 24, 94, 592, 212 },
          { { "PASTE", { 108, 330, 128, 32 } }, { "OK", { 256, 330, 128, 32 } }, { "CANCEL", { 404, 330, 128, 32 } } } },
        { "Enter a description", true, { 12, 54, 616, 28 }, { 24, 94, 592, 212 },
          { { "OK", { 182, 330, 128, 32 } }, { "CANCEL", { 330, 330, 128, 32 } } } },
        // Two lines: share B + 12 = 2 x 16 + 4 + 12.
        { "First line\nSecond line", false, { 12, 54, 616, 36 }, { 24, 102, 592, 204 },
          { { "PASTE", { 108, 330, 128, 32 } }, { "OK", { 256, 330, 128, 32 } }, { "CANCEL", { 404, 330, 128, 32 } } } },
        // Four lines and more: share 80.
        { "1\n2\n3\n4\n5", false, { 12, 54, 616, 68 }, { 24, 134, 592, 172 },
          { { "PASTE", { 108, 330, 128, 32 } }, { "OK", { 256, 330, 128, 32 } }, { "CANCEL", { 404, 330, 128, 32 } } } },
    };

    for (const auto& c : cases)
    {
        TobDialog::TextInputContent card ("Title", c.message, "initial", c.returnSubmits);
        SCOPED_TRACE (c.message);
        EXPECT_EQ (card.getBounds(), R (0, 0, 640, 384));
        EXPECT_EQ (card.headerLabel.getBounds(), R (12, 6, headerWidth(), 36));
        EXPECT_EQ (card.titleLabel.getX(), 12 + headerWidth());
        EXPECT_EQ (card.messageLabel.getBounds(), c.messageBounds);
        EXPECT_EQ (card.textEditor.getBounds(), c.field);
        EXPECT_EQ (card.pasteButton.isVisible(), ! c.returnSubmits);

        std::vector<BarButton*> shown;
        // Listed in their order on the card, from left to right, to match the table.
        for (auto* b : { &card.pasteButton, &card.confirmButton, &card.cancelButton })
            if (b->isVisible())
                shown.push_back (b);
        // Has to stop the test on a mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ (shown.size(), c.buttons.size());
        for (size_t i = 0; i < shown.size(); ++i)
        {
            EXPECT_EQ (shown[i]->getButtonText(), c.buttons[i].first);
            EXPECT_EQ (shown[i]->getBounds(), c.buttons[i].second) << c.buttons[i].first;
        }

        // One flag decides all of this: when Return submits, the field has a single line;
        // otherwise Return starts a new line and must not close the dialog.
        EXPECT_EQ (card.textEditor.isMultiLine(), ! c.returnSubmits);
        EXPECT_EQ (card.textEditor.getReturnKeyStartsNewLine(), ! c.returnSubmits);
        EXPECT_EQ (card.acceptsReturnKey(), c.returnSubmits);
        EXPECT_EQ (card.textEditor.getText(), "initial");
        EXPECT_TRUE (card.textEditor.getJustificationType().testFlags (juce::Justification::horizontallyCentred));
    }
}

TEST (PresetNameContent, FieldAndButtonPositions)
{
    struct Case { const char* message; R messageBounds, field; };
    // Message and field are centred together in the card's height of 224, with 14 pixels between
    // them. One line takes 24 + 14 + 32 = 70 and starts at 112 - 35 = 77; two lines take 34 + 14 +
    // 32 = 80 and start at 112 - 40 = 72.
    const Case cases[] = {
        { "Enter a name for the new preset", { 12, 77, 616, 24 }, { 24, 115, 592, 32 } }, // B below 24
        { "Enter a name\nfor the new preset", { 12, 72, 616, 34 }, { 24, 120, 592, 32 } }, // B = 2 x 15 + 4
    };

    for (const auto& c : cases)
    {
        TobDialog::PresetNameContent card ("Save Preset", c.message, "My Preset");
        SCOPED_TRACE (c.message);
        EXPECT_EQ (card.getBounds(), R (0, 0, 640, 224));
        EXPECT_EQ (card.messageLabel.getBounds(), c.messageBounds);
        EXPECT_EQ (card.textEditor.getBounds(), c.field);
        EXPECT_EQ (card.confirmButton.getBounds(), R (182, 170, 128, 32));
        EXPECT_EQ (card.cancelButton.getBounds(), R (330, 170, 128, 32));
        EXPECT_EQ (card.confirmButton.getButtonText(), "SAVE");
        EXPECT_FALSE (card.pasteButton.isVisible());
        EXPECT_FALSE (card.textEditor.isMultiLine());
        EXPECT_EQ (card.messageLabel.getFont().getHeight(), 15.0f);
    }
}

TEST (TextInputContent, ReturnInTheOneLineFieldRunsOnSubmitWhenSet)
{
    TobDialog::PresetNameContent card ("Save Preset", "Name", "My Preset");
    int submits = 0;

    EXPECT_TRUE (card.textEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey))); // nothing set: nothing happens
    EXPECT_EQ (submits, 0);

    card.onSubmit = [&] { ++submits; };
    // The key is consumed either way, and the name stays as it was, with no line break added.
    EXPECT_TRUE (card.textEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (submits, 1);
    EXPECT_EQ (card.textEditor.getText(), "My Preset");
}

TEST (TextInputContent, FieldTakesTypedAndPastedTextOnlyCleanAndBounded)
{
    TobDialog::TextInputContent multi ("T", "M", "", false);
    // The literal is split after \x1b because c is a hex digit and would be read as part of the
    // escape. The tab becomes a blank, the escape character goes, and CR LF becomes one line
    // break.
    multi.textEditor.insertTextAtCaret ("a\tb\x1b" "c\r\nd");
    EXPECT_EQ (multi.textEditor.getText(), "a bc\nd");

    TobDialog::PresetNameContent single ("T", "M", "");
    // A field with one line turns the break into a blank, so the two words do not run together.
    single.textEditor.insertTextAtCaret ("Warm\nBus\x07");
    EXPECT_EQ (single.textEditor.getText(), "Warm Bus");

    // The field already holds "Warm Bus", so the limit has to cover old and new text together, not
    // just the insertion.
    single.textEditor.insertTextAtCaret (juce::String::repeatedString ("x", 100000));
    EXPECT_EQ (single.textEditor.getTotalNumChars(), single.textEditor.getMaxTextLength());

    // Text typed over a selection gets the selection's room back.
    single.textEditor.selectAll();
    // The field is full at this point. If the selected text still counted, there would be no room
    // for the new word.
    single.textEditor.insertTextAtCaret ("Crunch");
    EXPECT_EQ (single.textEditor.getText(), "Crunch");
}
//==============================================================================
float brightness (const juce::Image& image, int x, int y)
{
    const auto c = image.getPixelAt (x, y);
    return (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue()) / 3.0f;
}

// White text on the field's dark grey: a pixel this bright is a character's stroke.
constexpr float strokeBrightness = 0.6f;
constexpr int maxTouchedPixels = 2;

TEST (PresetNameContent, TheCaretNeverCoversAStrokeOfTheName)
{
    TobDialog::PresetNameContent card ("Save Preset", "Name", "808 Juice");
    card.setLookAndFeel (&card.dialogLookAndFeel); // as the dialog host gives it
    auto& field = card.textEditor;
    // Without the keyboard focus the caret is not drawn: the text alone.
    const auto text = field.createComponentSnapshot (field.getLocalBounds());

    const auto isStroke = [] (juce::Colour c) {
        return (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue()) / 3.0f >= strokeBrightness;
    };

    // Runs up to and including the length, as the caret can also stand after the last character:
    // nine characters have ten positions.
    for (int position = 0; position <= field.getTotalNumChars(); ++position)
    {
        field.setCaretPosition (position);
        const int covered = kit_test::inkUnderCaret (field, text, 1.0f, isStroke);
        // Stops here on a negative value, which would otherwise pass the upper limit below.
        ASSERT_GE (covered, 0) << position;
        // The tip of a stroke may touch it (the hook of the J); the side of a
        // character, many pixels high, may not.
        EXPECT_LE (covered, maxTouchedPixels) << "caret at " << position;
    }
    // The look-and-feel lives in the card. JUCE asserts when one is destroyed while a component
    // still uses it, so it is taken off first.
    card.setLookAndFeel (nullptr);
}

// The name field of the save dialog, scaled as the interface sizes scale it:
// at either end of the name the caret keeps a clear pixel of the screen from
// the first and the last letter.
TEST (PresetNameContent, AtEitherEndOfTheNameTheCaretKeepsAClearPixelFromTheInk)
{
    for (const float scale : { 0.75f, 1.0f, 1.5f, 2.0f })
    {
        SCOPED_TRACE (scale);
        TobDialog::PresetNameContent card ("Save Preset", "Name", "");
        card.setLookAndFeel (&card.dialogLookAndFeel); // as the dialog host gives it
        juce::Component window;
        window.setSize (1500, 800); // room for the card at 200 %
        window.addAndMakeVisible (card);
        // For example, 57 x 0.75 = 42.75 and 57 x 1.5 = 85.5, neither a whole pixel.
        card.setTopLeftPosition (57, 129); // off the grid: at 75 % and 150 % the field starts between screen pixels
        card.setTransform (juce::AffineTransform::scale (scale));

        auto& field = card.textEditor;
        // The field's area in window coordinates, with the scale included. The snapshots share it,
        // so their pixels can be compared one to one.
        const auto area = window.getLocalArea (&field, field.getLocalBounds());
        // Taken while the field is still empty, so what differs in the later snapshot is the ink
        // of the name.
        const auto withoutText = window.createComponentSnapshot (area);
        for (const char* name : { "Kick Glue", "lazy bass 1" })
        {
            field.setText (name, false);
            const auto withText = window.createComponentSnapshot (area);
            for (const bool atEnd : { false, true })
            {
                field.setCaretPosition (atEnd ? field.getTotalNumChars() : 0);
                const int clear = kit_test::clearColumnsBesideCaret (window, area, withText, withoutText, field, atEnd);
                EXPECT_GE (clear, 1) << "caret at the " << (atEnd ? "end" : "start") << " of " << name;
            }
        }
        card.setLookAndFeel (nullptr);
    }
}

TEST (TextInputContent, TextStaysClearOfTheFieldsRoundedEnds)
{
    // 108 characters, too long for the one-line field, so that moving the caret to the end scrolls
    // the text.
    const auto longName = juce::String::repeatedString ("Wide Bus ", 12);
    TobDialog::PresetNameContent single ("Save Preset", "Name", longName);
    TobDialog::TextInputContent multi ("Describe", "Text", longName, false);
    for (auto* field : { &single.textEditor, &multi.textEditor })
    {
        const int margin = TobDialogLookAndFeel::fieldTextMargin;
        for (int position : { 0, field->getTotalNumChars() }) // scrolled to either end
        {
            field->setCaretPosition (position);
            const auto image = field->createComponentSnapshot (field->getLocalBounds());
            int strokes = 0, outside = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (brightness (image, x, y) >= strokeBrightness)
                    {
                        ++strokes;
                        // Counts bright pixels in the margin columns at the left and right edge,
                        // where no letter may show.
                        outside += x < margin || x >= image.getWidth() - margin ? 1 : 0;
                    }
            // Without this, a field that drew no text would pass the margin check.
            EXPECT_GT (strokes, 100); // the text is there
            EXPECT_EQ (outside, 0) << (field->isMultiLine() ? "multi-line" : "one line") << ", caret at " << position;
        }
    }
}
} // namespace
