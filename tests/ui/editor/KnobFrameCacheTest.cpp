// The editor's knob drawing: frames warped by the editor look like the kit's
// own drawing of the turned artwork, and a knob that stands still is copied.
#include <gtest/gtest.h>

#include "ui/editor/BilinearWarp.h"
#include "ui/editor/KnobFrameCache.h"
#include "ui/kit/KitTestHelpers.h"

namespace
{
// Mean absolute difference over all channels.
double meanDifference (const juce::Image& a, const juce::Image& b)
{
    double sum = 0.0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            sum += std::abs (p.getAlpha() - q.getAlpha()) + std::abs (p.getRed() - q.getRed())
                   + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue());
        }
    return sum / (4.0 * a.getWidth() * a.getHeight());
}

// The kit's drawing of the knob into a transparent image at `scale`.
juce::Image kitFrame (TobKorvelLookAndFeel& lnf, juce::Slider& s, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) s.getWidth() * scale),
                       juce::roundToInt ((float) s.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    lnf.TobKorvelLookAndFeel::drawRotarySlider (g, 0, 0, s.getWidth(), s.getHeight(), 0.37f, 1.25f * 3.14159265f,
                                                2.75f * 3.14159265f, s);
    return image;
}

TEST (KnobFrameCache, FramesMatchTheKitsDrawingOfTheTurnedArtwork)
{
    KnobFrameCache lnf;
    lnf.knobImages = TobKorvelLookAndFeel::loadEmbeddedImages();
    for (const char* type : { "red", "white", "black" })
    {
        juce::Slider s;
        s.getProperties().set ("knob_type", type);
        const int size = juce::String (type) == "black" ? 64 : 128;
        s.setSize (size, size);
        const auto& art = lnf.knobImages[type];
        ASSERT_TRUE (art.isValid()) << type;
        const float angle = 1.25f * 3.14159265f + 0.37f * 1.5f * 3.14159265f;

        // One to one (200 %): the same bilinear sampling as the kit's.
        const auto ours = lnf.renderFrame (art, size, size, size * 2, size * 2, angle);
        const auto kit = kitFrame (lnf, s, 2.0f);
        EXPECT_LE (kit_test::maxChannelDifference (ours, kit), 6) << type; // sub-pixel positions rounded apart

        // Reduced (100 %, 75 %): filtered first, so close on average rather than per pixel.
        for (float scale : { 1.0f, 0.75f })
        {
            const int px = juce::roundToInt ((float) size * scale);
            EXPECT_LT (meanDifference (lnf.renderFrame (art, size, size, px, px, angle), kitFrame (lnf, s, scale)), 2.5)
                << type << " " << scale;
        }
    }
}

TEST (KnobFrameCache, AKnobThatStandsStillIsCopiedNotRedrawn)
{
    KnobFrameCache lnf;
    lnf.knobImages = TobKorvelLookAndFeel::loadEmbeddedImages();
    juce::Slider s;
    s.getProperties().set ("knob_type", "red");
    s.setSize (128, 128);

    juce::Image target (juce::Image::RGB, 256, 256, true);
    const auto draw = [&] (float position) {
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        lnf.drawRotarySlider (g, 0, 0, 128, 128, position, 1.25f * 3.14159265f, 2.75f * 3.14159265f, s);
    };
    draw (0.5f);
    draw (0.5f);
    EXPECT_EQ (lnf.getFramesRendered(), 1);
    draw (0.6f);
    EXPECT_EQ (lnf.getFramesRendered(), 2);

    // Thumbs are not turned and go to the kit's drawing.
    juce::Slider fader;
    fader.getProperties().set ("knob_type", "sliderBlue");
    fader.setSize (40, 199);
    juce::Graphics g (target);
    lnf.drawRotarySlider (g, 0, 0, 40, 199, 0.5f, 0.0f, 1.0f, fader);
    EXPECT_EQ (lnf.getFramesRendered(), 2);
}

TEST (BilinearWarp, ATranslationByWholePixelsCopiesAndLeavesTheRestTransparent)
{
    juce::Image src (juce::Image::ARGB, 4, 3, true);
    src.setPixelAt (1, 1, juce::Colour (0xff336699));
    src.setPixelAt (2, 1, juce::Colour (0x80402010));
    juce::Image dest (juce::Image::ARGB, 8, 6, false);
    dest.clear (dest.getBounds(), juce::Colours::white);

    bilinearWarp (src, dest, juce::AffineTransform::translation (3.0f, 2.0f));
    EXPECT_EQ (dest.getPixelAt (4, 3).getARGB(), 0xff336699u);
    EXPECT_EQ (dest.getPixelAt (5, 3).getPixelARGB().getNativeARGB(),
               src.getPixelAt (2, 1).getPixelARGB().getNativeARGB());
    EXPECT_EQ (dest.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (dest.getPixelAt (7, 5).getAlpha(), 0);
}
} // namespace
