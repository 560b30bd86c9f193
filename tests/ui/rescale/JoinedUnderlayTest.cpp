/*
 * Checks the strip that closes the join between two neighbouring buttons. The geometry is tested
 * first, as a function of two rectangles, and then the painting, with an underlay that looks up
 * the current bounds of the components it was given as pairs.
 */
#include <gtest/gtest.h>

#include "RescaleTestSupport.h"
#include "ui/rescale/JoinedUnderlay.h"

using tobRescale::JoinedUnderlay;

namespace
{
TEST (JoinedUnderlay, ASeamIsATwoUnitStripOnlyBetweenTouchingButtonsOfEqualRowAndHeight)
{
    using R = juce::Rectangle<int>;
    struct Case { R left, right; std::optional<R> seam; };
    // In the first case the left button ends at 10 + 30 = 40, where the right one begins. The
    // strip starts at 39 and is 2 wide, one unit under each button.
    const Case cases[] = {
        { { 10, 20, 30, 24 }, { 40, 20, 50, 24 }, R { 39, 20, 2, 24 } },
        { { 10, 20, 30, 24 }, { 41, 20, 50, 24 }, std::nullopt },   // a gap of one unit
        { { 10, 20, 30, 24 }, { 39, 20, 50, 24 }, std::nullopt },   // overlapping
        { { 10, 20, 30, 24 }, { 40, 20, 50, 23 }, std::nullopt },   // different heights
        { { 10, 20, 30, 24 }, { 40, 21, 50, 24 }, std::nullopt },   // different rows
    };
    for (const auto& c : cases)
        EXPECT_EQ (JoinedUnderlay::seamBetween (c.left, c.right), c.seam) << c.right.toString();
}

TEST (JoinedUnderlay, PaintsTheSeamsOfItsPairsBehindTheButtons)
{
    juce::Component editor;
    editor.setBounds (0, 0, 200, 100);
    juce::Component prev, display, next, a, b;
    prev.setBounds (10, 10, 20, 24);
    display.setBounds (30, 10, 100, 24);
    next.setBounds (131, 10, 20, 24);    // one unit apart: no seam
    a.setBounds (10, 50, 30, 24);
    b.setBounds (40, 50, 30, 24);

    JoinedUnderlay underlay;
    underlay.setBounds (editor.getLocalBounds());
    for (auto* c : { &prev, &display, &next, &a, &b })
        editor.addAndMakeVisible (c);
    editor.addAndMakeVisible (underlay);
    // `prev` is the rearmost button, so going behind it puts the underlay behind them all.
    underlay.toBehind (&prev);
    underlay.setInterceptsMouseClicks (false, false);
    underlay.setPair (0, &prev, &display);
    underlay.setPair (1, &display, &next);
    underlay.setPair (2, &a, &b);
    underlay.setPair (3, &a, &b);    // there are only three
    underlay.setSeamColour (juce::Colour (0xff383838));

    // Only the underlay is rendered, so the buttons cannot hide the seams. The first pair gives x
    // 29 to 30 and y 10 to 33, the third x 39 to 40 and y 50 to 73.
    const auto image = rescale_test::renderOnBlack (underlay);
    const juce::Colour seam (0xff383838);
    EXPECT_EQ (image.getPixelAt (29, 10), seam);
    EXPECT_EQ (image.getPixelAt (30, 33), seam);
    EXPECT_EQ (image.getPixelAt (28, 20), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (31, 20), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (30, 34), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (130, 20), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (39, 60), seam);
    EXPECT_EQ (image.getPixelAt (40, 60), seam);

    // A pair whose button is gone paints nothing.
    {
        // It touches `b` at x = 70, so a seam would cover x 69 and 70 if the pair still counted
        // after this block destroys the button.
        juce::Component gone;
        gone.setBounds (70, 50, 30, 24);
        editor.addAndMakeVisible (gone);
        underlay.setPair (0, &b, &gone);
    }
    EXPECT_EQ (rescale_test::renderOnBlack (underlay).getPixelAt (69, 60), juce::Colours::black);
    EXPECT_EQ (editor.getIndexOfChildComponent (&underlay), 0);
}
} // namespace
