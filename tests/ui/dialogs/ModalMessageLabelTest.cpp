/*
 * Tests how a confirm card's message label lays out and scrolls its text. The wheel fixture puts
 * the card inside a recorder component on a desktop window and sends wheel events through the
 * window's peer, so they take the normal JUCE route. A long message has to scroll within its
 * range, a short one has to stay centred, and in both cases the recorder behind the card must see
 * no wheel event. The last test needs no window: it reads the label's text layout to check that a
 * very long word is broken to fit.
 */
#include <gtest/gtest.h>

#include "../kit/KitTestHelpers.h"
#include "ui/dialogs/ConfirmContent.h"
#include "ui/kit/EmbeddedTypefaces.h"

namespace
{
// Gives n numbered lines with no break after the last, so the text is exactly n lines high.
juce::String lines (int n)
{
    juce::StringArray a;
    for (int i = 1; i <= n; ++i)
        a.add ("Line " + juce::String (i));
    return a.joinIntoString ("\n");
}

// Records wheel events that reach it: none may, from the message.
struct WheelRecorder : juce::Component
{
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
    int wheels = 0;
};

struct WheelFixture : ::testing::Test
{
    void open (const juce::String& message)
    {
        card = std::make_unique<TobDialog::ConfirmContent> ("Title", message, "OK", "");
        recorder.setSize (600, 400);
        // As the card's parent, the recorder gets the wheel events its children leave unhandled,
        // because JUCE's default handler passes them upwards.
        recorder.addAndMakeVisible (*card);
        card->setTopLeftPosition (10, 10);
        desktop = std::make_unique<kit_test::DesktopHost> (recorder, 600, 400);
    }

    void wheel (float deltaY, bool smooth)
    {
        juce::MouseWheelDetails w { 0.0f, deltaY, false, smooth, false };
        const auto p = centreOf (card->messageLabel);
        // The pointer goes over the label first, so that the wheel event lands there.
        desktop->move (p);
        desktop->window.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, p,
                                                     (juce::int64) juce::Time::getMillisecondCounter(), w);
    }

    juce::Point<float> centreOf (juce::Component& c)
    {
        // Peer events need window coordinates, so the centre is converted from the component's own
        // space to the recorder's.
        return recorder.getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
    }

    double start() const { return card->messageLabel.getScrollBar().getCurrentRangeStart(); }

    // Declared first and so destroyed last: the window goes before the card, and the card before
    // its parent.
    WheelRecorder recorder;
    std::unique_ptr<TobDialog::ConfirmContent> card;
    std::unique_ptr<kit_test::DesktopHost> desktop;
};

TEST_F (WheelFixture, LongMessageScrollsWithTheWheelWithinItsRange)
{
    open (lines (40));
    auto& label = card->messageLabel;
    ASSERT_EQ (card->getHeight(), 360);
    ASSERT_TRUE (label.isScrollBarShowing());
    EXPECT_EQ (label.getScrollBar().getBounds(), juce::Rectangle<int> (442, 0, 10, 248));

    // The furthest start leaves the end of the text, plus 4 pixels, at the bottom of the 248 pixel
    // view.
    const double maxStart = label.getLayout().getHeight() + 4.0 - 248.0;
    ASSERT_GT (maxStart, 300.0);

    struct Step { float deltaY; bool smooth; double expectedStart; };
    // The steps build on each other. A notch of 1.0 moves 140 pixels, while a smooth move of 0.25
    // gives 128, that is 512 per unit. From 268 a further notch would reach 408, which is past the
    // end, so the start stops at maxStart.
    const Step steps[] = {
        { -1.0f, false, 140.0 },           // a notch down
        { -0.25f, true, 140.0 + 128.0 },   // a trackpad move
        { -1.0f, false, maxStart },        // clamped at the end
        { 1.0f, false, maxStart - 140.0 }, // up again
        { 5.0f, false, 0.0 },              // clamped at the top
    };
    for (const auto& s : steps)
    {
        wheel (s.deltaY, s.smooth);
        EXPECT_NEAR (start(), s.expectedStart, 0.01) << s.deltaY;
        // The text moves up by as much as the view moves down.
        EXPECT_NEAR (label.getTextTop(), -start(), 0.01);
    }
    EXPECT_EQ (recorder.wheels, 0);

    // New text starts again from the top.
    wheel (-1.0f, false);
    // Scrolled down one notch before this, so a start of 0 can only come from the new text.
    label.setText (lines (30), juce::dontSendNotification);
    EXPECT_EQ (start(), 0.0);
}

TEST_F (WheelFixture, ShortMessageIsCentredAndIgnoresTheWheel)
{
    open ("Factory presets cannot be deleted.");
    auto& label = card->messageLabel;
    EXPECT_FALSE (label.isScrollBarShowing());
    EXPECT_NEAR (label.getTextTop(), (label.getHeight() - label.getLayout().getHeight()) / 2.0f, 0.01);

    // Painted centred on the label (and so on the card), not on its lines' narrower width.
    const auto image = kit_test::render (label.getWidth(), label.getHeight(), [&] (juce::Graphics& g) { label.paint (g); });
    const auto painted = kit_test::paintedBounds (image, 60);
    ASSERT_FALSE (painted.isEmpty());
    EXPECT_NEAR (painted.getCentreX(), label.getWidth() / 2, 2);
    EXPECT_NEAR (painted.getCentreY(), label.getHeight() / 2, 3);

    // With nothing to scroll, the label still keeps the event from the recorder.
    wheel (-1.0f, false);
    EXPECT_EQ (start(), 0.0);
    EXPECT_EQ (recorder.wheels, 0);
}

TEST (ModalMessageLabel, AVeryLongWordWrapsInsideTheWord)
{
    const juce::String word = juce::String::repeatedString ("Overwrite", 30);
    TobDialog::ConfirmContent card ("Title", "Name " + word + " exists.", "OK", "");
    auto& label = card.messageLabel;

    // Broken at the blanks alone, the text would fill three lines at most: "Name", the word and
    // "exists.". More lines mean the word itself was split.
    EXPECT_GT (label.getLayout().getNumLines(), 3);
    // Nothing runs past the line: the laid-out block is no wider than the line.
    EXPECT_LE (label.getLayout().getWidth(), label.getLayoutWidth() + 0.01f);

    int glyphs = 0;
    for (const auto& line : label.getLayout())
    {
        EXPECT_LE (line.getLineBoundsX().getLength(), label.getLayoutWidth() + 0.01f);
        for (const auto* run : line.runs)
            glyphs += run->glyphs.size();
    }
    // A lower bound, as the sum also holds the glyphs of the other words.
    EXPECT_GE (glyphs, word.length()); // no character of the word lost
}
} // namespace
