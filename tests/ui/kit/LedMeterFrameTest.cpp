#include <gtest/gtest.h>

#include "ui/kit/KitTestHelpers.h"
#include "ui/kit/LedMeterFrame.h"

#include <functional>

namespace
{
constexpr int columns = LedMeterModel::columnCount;
constexpr int leds = LedMeterModel::ledCount;

LedMeterFrame::Colours testColours()
{
    LedMeterFrame::Colours colours;
    colours.unlit = juce::Colour (0xe61c1a18);
    for (int i = 0; i < leds; ++i)
        colours.lit[(size_t) i] = i < 10 ? juce::Colour (0xfff2e6c8) : (i < 14 ? juce::Colour (0xffe8a317) : juce::Colour (0xffd8332a));
    return colours;
}

using Pattern = std::function<float (int column, int led)>;

// The meter as painting every LED directly would show it: the dark LED, then
// the lit one at its brightness over it.
juce::Image paintedDirectly (const LedMeterLayout::Columns& cells, const LedMeterFrame::Colours& colours, juce::Point<int> size,
                             float scale, const Pattern& brightness)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) size.x * scale), juce::roundToInt ((float) size.y * scale), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    g.addTransform (juce::AffineTransform::scale (scale));
    for (int c = 0; c < columns; ++c)
        for (int i = 0; i < leds; ++i)
        {
            const auto led = cells[(size_t) c][(size_t) i].reduced (LedMeterLayout::cellInset);
            g.setColour (colours.unlit);
            g.fillEllipse (led);
            const float b = brightness (c, i);
            if (b > 0.001f)
            {
                g.setColour (colours.lit[(size_t) i].withAlpha (b));
                g.fillEllipse (led);
            }
        }
    return image;
}

juce::Image paintedFromFrame (LedMeterFrame& frame, juce::Point<int> size, float scale, const Pattern& brightness)
{
    for (int c = 0; c < columns; ++c)
        for (int i = 0; i < leds; ++i)
            frame.setBrightness (c, i, brightness (c, i));
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) size.x * scale), juce::roundToInt ((float) size.y * scale), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    g.addTransform (juce::AffineTransform::scale (scale));
    frame.draw (g);
    return image;
}

// The kept picture must look like painting each LED afresh: at every density
// the editor runs at, for a short meter whose LEDs share edge pixels, and after
// brightness changes (a stale LED would show the old picture).
TEST (LedMeterFrame, LooksLikeTheLedsPaintedDirectly)
{
    // Where LEDs share edge pixels the layers are stacked in another order
    // (both dark LEDs, then both lights): those pixels may differ a little.
    struct Case { int width, height; float scale; int tolerance; };
    const Case cases[] = { { 48, 272, 1.0f, 2 }, { 48, 272, 1.5f, 2 }, { 48, 272, 2.0f, 2 }, { 48, 272, 0.75f, 2 },
                           { 40, 60, 0.75f, 16 } };
    const Pattern first = [] (int c, int i) { return (float) ((i * 7 + c * 3) % 5) / 4.0f; };  // dark .. fully lit
    const Pattern second = [] (int c, int i) { return i % 3 == c ? 0.0f : 0.37f + 0.04f * (float) i; };
    const Pattern dark = [] (int, int) { return 0.0f; };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (juce::String (k.width) + "x" + juce::String (k.height) + " at " + juce::String (k.scale));
        const auto cells = LedMeterLayout::compute ((float) k.width, (float) k.height, true);
        const auto colours = testColours();
        LedMeterFrame frame;
        frame.prepare ({ k.width, k.height }, cells, colours, k.scale, {});
        for (const auto* pattern : { &first, &second, &dark })
            EXPECT_LE (kit_test::maxChannelDifference (paintedFromFrame (frame, { k.width, k.height }, k.scale, *pattern),
                                          paintedDirectly (cells, colours, { k.width, k.height }, k.scale, *pattern)),
                       k.tolerance);
    }
}

TEST (LedMeterFrame, NewColoursOrDensityRedrawTheLeds)
{
    const auto cells = LedMeterLayout::compute (48.0f, 272.0f, true);
    auto colours = testColours();
    const Pattern half = [] (int, int) { return 0.5f; };
    LedMeterFrame frame;
    frame.prepare ({ 48, 272 }, cells, colours, 1.0f, {});
    paintedFromFrame (frame, { 48, 272 }, 1.0f, half);

    colours.lit.fill (juce::Colours::limegreen);
    frame.prepare ({ 48, 272 }, cells, colours, 2.0f, {});
    EXPECT_EQ (frame.getPixelScale(), 2.0f);
    EXPECT_LE (kit_test::maxChannelDifference (paintedFromFrame (frame, { 48, 272 }, 2.0f, half),
                                  paintedDirectly (cells, colours, { 48, 272 }, 2.0f, half)),
               2);
}
} // namespace
