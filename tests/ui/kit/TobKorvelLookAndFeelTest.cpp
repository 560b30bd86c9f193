/*
 * Checks how the look-and-feel draws sliders: which picture or fallback a slider gets from its
 * knob_type and tube_mode_slider properties, where the picture lands and how it turns. The fixture
 * fills one look-and-feel with the embedded images, builds sliders bound to it and paints them
 * into images. The tests then examine single pixels, the bounds of what was painted, or whole
 * images against JUCE's standard drawing. The transform and the thumb radius are also checked as
 * plain numbers.
 */
#include <gtest/gtest.h>

#include "KitTestHelpers.h"
#include "ui/kit/TobKorvelLookAndFeel.h"

#include <memory>

namespace
{
using kit_test::paintedBounds;

struct KorvelFixture : ::testing::Test
{
    // GoogleTest makes a new fixture for each test, so a test may add or erase images in lnf
    // without affecting the next.
    KorvelFixture() { lnf.knobImages = TobKorvelLookAndFeel::loadEmbeddedImages(); }

    std::unique_ptr<juce::Slider> makeSlider (juce::Slider::SliderStyle style, const juce::String& knobType, int w,
                                              int h, bool tube = false)
    {
        auto s = std::make_unique<juce::Slider> (style, juce::Slider::NoTextBox);
        // Set before the bounds, because JUCE lays a slider out when it is resized, and changing a
        // property later does not lay it out again.
        s->getProperties().set ("knob_type", knobType);
        if (tube)
            s->getProperties().set ("tube_mode_slider", true);
        s->setRange (0.0, 1.0);
        s->setRotaryParameters (-2.4f, 2.4f, true);
        s->setLookAndFeel (&lnf);
        s->setBounds (0, 0, w, h);
        return s;
    }

    // The slider painted at `value` into an image with a free margin round it,
    // so anything drawn outside the slider's bounds would show.
    static juce::Image paintWithMargin (juce::Slider& s, double value, int margin = 40)
    {
        s.setValue (value, juce::dontSendNotification);
        return kit_test::render (s.getWidth() + 2 * margin, s.getHeight() + 2 * margin, [&] (juce::Graphics& g) {
            // Calling paint directly sets no clip to the slider's bounds, so an overflow reaches
            // the margin instead of being cut off.
            g.setOrigin (margin, margin);
            s.paint (g);
        });
    }

    TobKorvelLookAndFeel lnf;
};

TEST_F (KorvelFixture, LoadsAllSevenEmbeddedImages)
{
    for (const char* key : { "red", "orange", "black", "white", "slider", "sliderBlue", "sliderWhite" })
    {
        // Presence is checked first because [] adds an empty entry for a missing key.
        ASSERT_EQ (lnf.knobImages.count (key), 1u) << key;
        EXPECT_TRUE (lnf.knobImages[key].isValid()) << key;
    }
}

TEST (TobKorvelLookAndFeelMaths, KnobTransformScalesToFitCentresAndTurns)
{
    struct Case
    {
        int iw, ih;
        juce::Rectangle<float> area;
        float angle;
        juce::Point<float> imagePoint, expected;
    };
    const float quarter = juce::MathConstants<float>::halfPi;
    const Case cases[] = {
        // 160 x 160 art in a 40 x 60 slider: scale 0.25, centred at (x + 20, y + 30).
        { 160, 160, { 10, 20, 40, 60 }, 0.0f, { 80, 80 }, { 30, 50 } },
        { 160, 160, { 10, 20, 40, 60 }, 0.0f, { 0, 0 }, { 10, 30 } },
        { 160, 160, { 10, 20, 40, 60 }, 0.0f, { 160, 160 }, { 50, 70 } },
        // Turned clockwise by a quarter: the top of the art points right.
        { 160, 160, { 10, 20, 40, 60 }, quarter, { 80, 0 }, { 50, 50 } },
        { 160, 160, { 10, 20, 40, 60 }, -quarter, { 80, 0 }, { 10, 50 } },
        // Wide art fits by width.
        { 200, 100, { 0, 0, 100, 100 }, 0.0f, { 0, 0 }, { 0, 25 } },
    };

    for (const auto& c : cases)
    {
        // For the wide art, 200 x 100 in 100 x 100 takes the smaller of the scales 0.5 and 1, is
        // drawn 100 x 50 and so starts at y = 25. Turns are about the area's centre: the top of
        // the square art, 20 above (30, 50) at scale 0.25, goes to (50, 50).
        auto p = c.imagePoint.transformedBy (TobKorvelLookAndFeel::knobTransform (c.iw, c.ih, c.area, c.angle));
        EXPECT_NEAR (p.x, c.expected.x, 1e-3f);
        EXPECT_NEAR (p.y, c.expected.y, 1e-3f);
    }
}

// The knob art has a light pointer at 12 o'clock (centre column, about a
// quarter down); after turning, it must be found where the angle puts it.
TEST_F (KorvelFixture, RealKnobArtIsDrawnAtTheSliderAngle)
{
    auto knob = makeSlider (juce::Slider::RotaryVerticalDrag, "red", 128, 128);
    // With this range the values 0, 0.5 and 1 turn the art by -90, 0 and +90 degrees. The pointer
    // sits 32 pixels from the centre (64, 64), hence left, up and right in the cases below.
    knob->setRotaryParameters (-juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, true);

    auto isPointer = [] (const juce::Image& img, int x, int y) {
        const auto c = img.getPixelAt (x, y);
        return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 190;
    };

    struct Case { double value; juce::Point<int> pointer; };
    const Case cases[] = { { 0.5, { 64, 32 } }, { 1.0, { 96, 64 } }, { 0.0, { 32, 64 } } };

    for (const auto& c : cases)
    {
        knob->setValue (c.value, juce::dontSendNotification);
        const auto img = kit_test::render (128, 128, [&] (juce::Graphics& g) { knob->paint (g); });
        // All three spots are tested in each picture, and only the one belonging to the value may
        // be light. The loop needs references, since the match is made by address.
        for (const auto& other : cases)
            EXPECT_EQ (isPointer (img, other.pointer.x, other.pointer.y), &other == &c)
                << "value " << c.value << " at " << other.pointer.toString();
        // Scaled to fit: the art's dark rim reaches the slider's edges, nothing beyond.
        EXPECT_GE (paintedBounds (img).getWidth(), 120);
    }
}

TEST_F (KorvelFixture, KnobWithoutArtFallsBackToTheStandardRotary)
{
    auto knob = makeSlider (juce::Slider::RotaryVerticalDrag, "purple", 80, 80);
    auto plain = makeSlider (juce::Slider::RotaryVerticalDrag, "purple", 80, 80);
    juce::LookAndFeel_V4 standard;
    plain->setLookAndFeel (&standard);

    // This key has an entry but no valid image, while purple has no entry at all; both must reach
    // the fallback.
    lnf.knobImages["broken"] = juce::Image();
    auto broken = makeSlider (juce::Slider::RotaryVerticalDrag, "broken", 80, 80);

    for (double v : { 0.0, 0.3, 1.0 })
    {
        const auto expected = paintWithMargin (*plain, v);
        EXPECT_TRUE (kit_test::sameImages (paintWithMargin (*knob, v), expected));
        EXPECT_TRUE (kit_test::sameImages (paintWithMargin (*broken, v), expected));
        // Keeps the comparisons above from passing on blank pictures.
        EXPECT_FALSE (paintedBounds (expected).isEmpty());
    }
    // standard is declared after plain and so is destroyed first; plain must let go of it before
    // that.
    plain->setLookAndFeel (nullptr);
}

TEST_F (KorvelFixture, ThumbsStayInsideTheSliderAtBothEnds)
{
    struct Case
    {
        const char* name;
        juce::Slider::SliderStyle style;
        const char* knobType;
        int w, h;
        bool tube, horizontal;
    };
    // A rotary-style slider with fader art must behave as a vertical fader, so it has to meet the
    // same limits.
    const Case cases[] = {
        { "vertical blue fader", juce::Slider::LinearVertical, "sliderBlue", 44, 180, false, false },
        { "vertical plain fader", juce::Slider::LinearVertical, "slider", 48, 150, false, false },
        { "rotary-style plain fader", juce::Slider::RotaryVerticalDrag, "slider", 48, 150, false, false },
        { "rotary-style blue fader", juce::Slider::RotaryVerticalDrag, "sliderBlue", 44, 180, false, false },
        { "clip-mode thumb", juce::Slider::LinearHorizontal, "", 220, 44, true, true },
    };
    const int margin = 40;

    for (const auto& c : cases)
    {
        auto s = makeSlider (c.style, c.knobType, c.w, c.h, c.tube);
        const juce::Rectangle<int> sliderArea (margin, margin, c.w, c.h);

        const auto atMin = paintedBounds (paintWithMargin (*s, 0.0, margin));
        const auto atMax = paintedBounds (paintWithMargin (*s, 1.0, margin));
        ASSERT_FALSE (atMin.isEmpty()) << c.name;
        ASSERT_FALSE (atMax.isEmpty()) << c.name;
        EXPECT_TRUE (sliderArea.contains (atMin)) << c.name << " min " << atMin.toString();
        EXPECT_TRUE (sliderArea.contains (atMax)) << c.name << " max " << atMax.toString();

        if (c.horizontal)
            EXPECT_LT (atMin.getX(), atMax.getX()) << c.name;
        else
            EXPECT_GT (atMin.getY(), atMax.getY()) << c.name; // 0 at the bottom, 1 at the top
    }
}

TEST_F (KorvelFixture, ThumbRadiusFollowsTheThumbArt)
{
    TobKorvelLookAndFeel custom;
    custom.knobImages["slider"] = juce::Image (juce::Image::ARGB, 40, 60, true);
    custom.knobImages["sliderBlue"] = juce::Image (juce::Image::ARGB, 4, 4, true);

    struct Case { const char* knobType; bool tube; int w, h; juce::Slider::SliderStyle style; int expected; };
    // Art is drawn at half size: 40 x 60 becomes 20 x 30, so the radius is 30 / 2 = 15; 4 x 4
    // becomes 2 x 2, whose radius 1 is raised to 2. Without art, JUCE's value for a vertical
    // slider is half its width up to 12, which gives 8 for width 16 and 12 for width 40.
    const Case cases[] = {
        { "slider", false, 40, 200, juce::Slider::LinearVertical, 15 },    // half the larger drawn side
        { "sliderBlue", false, 40, 200, juce::Slider::LinearVertical, 2 }, // never below 2
        { "sliderWhite", true, 200, 40, juce::Slider::LinearHorizontal, 12 }, // tube mode, even without art
        { "sliderWhite", false, 16, 200, juce::Slider::LinearVertical, 8 },   // no art: JUCE's default
        { "red", false, 40, 200, juce::Slider::LinearVertical, 12 },
    };

    for (const auto& c : cases)
    {
        juce::Slider s (c.style, juce::Slider::NoTextBox);
        s.setBounds (0, 0, c.w, c.h);
        s.getProperties().set ("knob_type", c.knobType);
        if (c.tube)
            s.getProperties().set ("tube_mode_slider", true);
        EXPECT_EQ (custom.getSliderThumbRadius (s), c.expected) << c.knobType;
    }

    // With the real art: the plain fader thumb is 80 x 48 pixels, drawn 40 x 24.
    juce::Slider fader (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    fader.getProperties().set ("knob_type", "slider");
    EXPECT_EQ (lnf.getSliderThumbRadius (fader), 20);
}

TEST_F (KorvelFixture, TubeSliderWithoutItsArtShowsNoThumb)
{
    lnf.knobImages.erase ("sliderWhite");
    auto s = makeSlider (juce::Slider::LinearHorizontal, "", 200, 40, true);
    // Nothing at all may be painted, so a track or a substitute thumb would fail this too.
    for (double v : { 0.0, 0.5, 1.0 })
        EXPECT_TRUE (paintedBounds (paintWithMargin (*s, v)).isEmpty());
}
} // namespace
