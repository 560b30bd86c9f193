/*
 * Steps an EphemeralOverlay through its flash, hold and fade-out by calling advanceOneTick
 * directly, so tick counts do not depend on a running timer. The fixture lays the overlay over a
 * 100 x 50 parent, a start call sets up an animation, and runToEnd advances it until isAnimating
 * turns false. Expected counts are the duration in ticks of 1/60 s, rounded up. Painting is
 * checked separately on an image, and clicks through a desktop window.
 */
#include <gtest/gtest.h>

#include "KitTestHelpers.h"
#include "ui/kit/EphemeralOverlay.h"

#include <vector>

namespace
{
// Runs the overlay tick by tick until its animation stops; records the
// component alpha after every tick.
std::vector<float> runToEnd (EphemeralOverlay& o, int limit = 1000)
{
    // The limit ends the loop if an animation never stops, so a test fails on its count instead of
    // hanging.
    std::vector<float> alphas;
    while (o.isAnimating() && (int) alphas.size() < limit)
    {
        o.advanceOneTick();
        alphas.push_back (o.getAlpha());
    }
    return alphas;
}

struct OverlayFixture : ::testing::Test
{
    OverlayFixture()
    {
        parent.setSize (100, 50);
        parent.addChildComponent (overlay);
        overlay.setBounds (parent.getLocalBounds());
    }

    // The parent is declared first, so the overlay is destroyed before it and can still detach
    // itself.
    juce::Component parent;
    EphemeralOverlay overlay;
};

TEST_F (OverlayFixture, StartsHiddenTransparentAndClickThrough)
{
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
    bool self = true, children = true;
    overlay.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST_F (OverlayFixture, FlashTickCounts)
{
    // 60 ms is 3.6 ticks, hence 4, and 260 ms is 15.6, hence 16. Zero repeats still give one
    // flash.
    struct Case { int riseMs, fallMs, repeats, flashes, riseTicks, fallTicks; };
    const Case cases[] = {
        { 60, 260, 2, 2, 4, 16 },
        { 60, 260, 1, 1, 4, 16 },
        { 60, 260, 0, 1, 4, 16 },
        { 40, 280, 3, 3, 3, 17 },
        { 0, 16, 1, 1, 1, 1 }, // 0 ms counts as 1 ms: the peak on the first tick
    };

    for (const auto& c : cases)
    {
        overlay.startFlash (c.riseMs, c.fallMs, 0.4f, c.repeats);
        EXPECT_TRUE (overlay.isVisible());
        const auto alphas = runToEnd (overlay);

        const int perFlash = c.riseTicks + c.fallTicks;
        ASSERT_EQ ((int) alphas.size(), c.flashes * perFlash) << c.riseMs << "/" << c.fallMs << " x" << c.repeats;
        for (int f = 0; f < c.flashes; ++f)
        {
            // For the second 60/260 flash this is 1 * 20 + 4 - 1 = 23, and that flash ends at
            // index 39.
            const int peakTick = f * perFlash + c.riseTicks - 1;
            EXPECT_NEAR (alphas[(size_t) peakTick], 0.4f, 0.005f);
            // With a one-tick rise the first flash peaks at index 0, which has no tick before it
            // to read.
            if (c.riseTicks > 1)
            {
                EXPECT_LT (alphas[(size_t) peakTick - 1], 0.4f - 0.01f); // still rising one tick earlier
            }
            EXPECT_EQ (alphas[(size_t) ((f + 1) * perFlash - 1)], 0.0f);
        }
        EXPECT_FALSE (overlay.isVisible());
    }
}

TEST_F (OverlayFixture, HoldRisesFromWhereItIsAndStaysAtThePeak)
{
    // A rise that restarted from zero would be well below 0.3 after one tick, so the bounds below
    // show that it continues from here.
    overlay.setAlpha (0.3f);
    overlay.startFadeInAndHold (90, 0.8f);
    overlay.advanceOneTick();
    EXPECT_GT (overlay.getAlpha(), 0.3f);
    EXPECT_LT (overlay.getAlpha(), 0.5f);

    const auto alphas = runToEnd (overlay);
    // The extra 1 is the tick advanced by hand above.
    EXPECT_EQ ((int) alphas.size() + 1, 6); // 90 ms: peak at the 6th tick of 1/60 s
    EXPECT_NEAR (overlay.getAlpha(), 0.8f, 0.005f);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_FALSE (overlay.isAnimating());

    overlay.startFadeOut (290);
    EXPECT_EQ (overlay.mode, EphemeralOverlay::fadeOutMode);
    const auto fall = runToEnd (overlay);
    EXPECT_EQ ((int) fall.size(), 18);
    // One tick into a 290 ms linear fall leaves 0.8 * (1 - 0.0575), about 0.754.
    EXPECT_NEAR (fall.front(), 0.8f * (1.0f - (1.0f / 60.0f) / 0.29f), 0.005f);
    EXPECT_EQ (fall.back(), 0.0f);
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (OverlayFixture, PaintsItsColourInTheRoundedShape)
{
    // Calling paint directly leaves out the component's own alpha and visibility, so the colour
    // arrives opaque although the overlay is still hidden.
    overlay.colour = juce::Colour (0xFF00FF00);
    overlay.cornerRadii = { 10.0f, 0.0f, 0.0f, 10.0f };
    const auto img = kit_test::render (100, 50, [&] (juce::Graphics& g) { overlay.paint (g); });
    EXPECT_EQ (img.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (img.getPixelAt (97, 2), juce::Colour (0xFF00FF00));
    EXPECT_EQ (img.getPixelAt (2, 47), juce::Colour (0xFF00FF00));
    EXPECT_EQ (img.getPixelAt (99, 49).getAlpha(), 0);

    overlay.cornerRadii = { 0.0f, 0.0f, 0.0f, 0.0f };
    const auto square = kit_test::render (100, 50, [&] (juce::Graphics& g) { overlay.paint (g); });
    EXPECT_EQ (square.getPixelAt (0, 0), juce::Colour (0xFF00FF00));
    EXPECT_EQ (square.getPixelAt (99, 49), juce::Colour (0xFF00FF00));
}

TEST_F (OverlayFixture, ClicksFallThroughToTheControlBelow)
{
    juce::TextButton below ("below");
    int clicks = 0;
    below.onClick = [&] { ++clicks; };
    parent.addAndMakeVisible (below);
    below.setBounds (parent.getLocalBounds());
    overlay.startFadeInAndHold (50, 0.8f);
    ASSERT_TRUE (overlay.isVisible());

    kit_test::DesktopHost host (parent, 100, 50);
    EXPECT_EQ (parent.getComponentAt (50, 25), &below);
    host.click ({ 50.0f, 25.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (clicks, 1);
}
} // namespace
