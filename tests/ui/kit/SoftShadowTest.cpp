#include <gtest/gtest.h>

#include "KitTestHelpers.h"
#include "ui/kit/SoftShadow.h"

namespace
{
// The cache lives as long as the process (and so across repeated test runs):
// tests that count new entries use a width nobody has used before.
int unusedWidth()
{
    static int next = 1000;
    return next++;
}

TEST (SoftShadow, StandardPanelMakesTwoImagesOnceAndReusesThem)
{
    const auto style = standardPanelStyle();

    size_t before = getShadowImageCacheSize();
    const float freshWidth = (float) unusedWidth();
    kit_test::render (10, 10, [&] (juce::Graphics& g) { drawSoftShadow (g, style, { 0, 0, freshWidth, 100 }); });
    EXPECT_EQ (getShadowImageCacheSize(), before + 2);

    const auto paint = [&] {
        return kit_test::render (400, 300, [&] (juce::Graphics& g) { drawSoftShadow (g, style, { 100, 100, 200, 100 }); });
    };
    const auto first = paint();
    before = getShadowImageCacheSize();

    // Layer 1: 216 x 116 at radius 52; layer 2: 208 x 108 at radius 32.
    const auto& layer1 = getShadowImage (216, 116, style.shadowColour1, 52, 12.0f);
    const auto& layer2 = getShadowImage (208, 108, style.shadowColour2, 32, 12.0f);
    EXPECT_EQ (layer1.getBounds(), juce::Rectangle<int> (0, 0, 436, 336));
    EXPECT_EQ (layer2.getBounds(), juce::Rectangle<int> (0, 0, 348, 248));
    EXPECT_EQ (getShadowImageCacheSize(), before); // exactly the images the paint made

    const auto second = paint();
    EXPECT_EQ (getShadowImageCacheSize(), before);
    EXPECT_TRUE (kit_test::sameImages (first, second));
}

TEST (SoftShadow, CacheKeysClampAndRoundLikeTheirInputs)
{
    const juce::Colour c (0x40000000);
    const int w = unusedWidth();
    const size_t before = getShadowImageCacheSize();

    const auto* base = &getShadowImage (w, 33, c, 10, 12.0f);
    EXPECT_EQ (&getShadowImage (w, 33, c, 10, 12.004f), base); // both key 1200
    EXPECT_NE (&getShadowImage (w, 33, c, 10, 12.006f), base); // 1201
    EXPECT_EQ (getShadowImageCacheSize(), before + 2);

    // Radii below 2 share the radius-2 image; sizes below 1 become 1.
    const auto* r2 = &getShadowImage (w, 33, c, 2, 12.0f);
    EXPECT_EQ (&getShadowImage (w, 33, c, 0, 12.0f), r2);
    EXPECT_EQ (&getShadowImage (w, 33, c, 1, 12.0f), r2);
    EXPECT_EQ (&getShadowImage (0, -5, c, 2, 0.0f), &getShadowImage (1, 1, c, 2, 0.0f));
    EXPECT_EQ (getShadowImage (1, 1, c, 2, 0.0f).getBounds(), juce::Rectangle<int> (0, 0, 21, 21));

    // Every colour is its own entry.
    EXPECT_NE (&getShadowImage (w, 33, c.withAlpha ((juce::uint8) 0x41), 10, 12.0f), base);

    // A radius beyond the blur's limit still gets room for it in its margin.
    EXPECT_EQ (getShadowImage (10, 10, c, 300, 0.0f).getWidth(), 10 + 4 * 300 + 12);
}

TEST (SoftShadow, TransparentLayerIsSkipped)
{
    auto style = standardPanelStyle();
    style.shadowColour1 = juce::Colour (0x00000000);
    const float w = (float) unusedWidth();
    const size_t before = getShadowImageCacheSize();
    kit_test::render (300, 200, [&] (juce::Graphics& g) { drawSoftShadow (g, style, { 20, 20, w, 77 }); });
    EXPECT_EQ (getShadowImageCacheSize(), before + 1);
    // The one image made is layer 2's (spread 4 on each side).
    getShadowImage ((int) w + 8, 85, style.shadowColour2, 32, 12.0f);
    EXPECT_EQ (getShadowImageCacheSize(), before + 1);
}

TEST (SoftShadow, NothingIsPaintedOutsideThePanelWhateverTheOffsets)
{
    auto style = standardPanelStyle();
    style.shadowOffsetY1 = 60.0f;
    style.shadowSpread2 = -30.0f;
    style.shadowOffsetY2 = -45.0f;

    const juce::Rectangle<float> panel (50.0f, 40.0f, 180.0f, 90.0f);
    const auto img = kit_test::render (300, 200, [&] (juce::Graphics& g) {
        g.setColour (juce::Colours::red.withAlpha (0.3f)); // the caller's state must not leak in or out
        drawSoftShadow (g, style, panel);
        g.fillRect (0, 0, 1, 1);
    });

    // A pixel whose centre lies more than 0.75 px (over half its diagonal)
    // outside the convex outline does not touch it and must stay empty.
    juce::Path margin, outline;
    margin.addRoundedRectangle (panel.expanded (0.75f), style.cornerRadius + 0.75f);
    outline.addRoundedRectangle (panel, style.cornerRadius);
    int inside = 0;
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x)
        {
            if (x == 0 && y == 0)
                continue;
            const juce::Point<float> centre ((float) x + 0.5f, (float) y + 0.5f);
            const auto alpha = img.getPixelAt (x, y).getAlpha();
            if (! margin.contains (centre))
                ASSERT_EQ (alpha, 0) << x << "," << y;
            else if (outline.contains (centre))
                inside += alpha > 0 ? 1 : 0;
        }
    EXPECT_GT (inside, 180 * 90 * 9 / 10);
    // The caller's colour was restored.
    EXPECT_NEAR (img.getPixelAt (0, 0).getFloatAlpha(), 0.3f, 0.01f);
}

TEST (SoftShadow, ShadowLayersDarkenOnlyTheInside)
{
    // The layers shade the inside of the panel; outside it nothing changes.
    auto withShadow = standardPanelStyle();
    auto without = withShadow;
    without.shadowColour1 = without.shadowColour2 = juce::Colour (0x00000000);

    auto paint = [] (const SoftPanelStyle& s) {
        return kit_test::render (260, 160, [&] (juce::Graphics& g) {
            g.fillAll (juce::Colour (0xFF808080));
            drawSoftShadow (g, s, { 30, 30, 200, 100 });
        });
    };
    const auto a = paint (withShadow), b = paint (without);
    EXPECT_LT (a.getPixelAt (130, 80).getBrightness(), b.getPixelAt (130, 80).getBrightness());
    EXPECT_EQ (a.getPixelAt (5, 5), b.getPixelAt (5, 5));
}

TEST (SoftShadow, FlatPanelHasNoGlossOrShadeBands)
{
    auto style = standardPanelStyle();
    style.shadowColour1 = style.shadowColour2 = juce::Colour (0x00000000);
    style.borderColour = juce::Colour (0x00000000);
    style.bodyTopColour = style.bodyBottomColour = juce::Colour (0xFF204060);
    style.glossColour = juce::Colours::white;
    style.shadeColour = juce::Colours::black;
    style.cornerRadius = 0.0f;

    const auto img = kit_test::render (40, 10, [&] (juce::Graphics& g) { drawSoftShadow (g, style, { 0, 4, 40, 2 }); });
    EXPECT_EQ (img.getPixelAt (20, 4), juce::Colour (0xFF204060));
    EXPECT_EQ (img.getPixelAt (20, 5), juce::Colour (0xFF204060));
}
} // namespace
