// The value drawn on a touched knob reads cleanly: wherever the knob stands and
// at every interface size, its pointer and index marks stay out of the band the
// value is drawn in, and outside that band they still show the angle. Checked
// on the editor's own knobs (sizes, fonts, value texts) with their artwork,
// whose marks are painted green so that they can be told from the text.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "ui/editor/KnobFrameCache.h"
#include "ui/kit/KitTestHelpers.h"
#include "ui/kit/KitTestSupport.h"

using namespace editor_test;

namespace
{
// The knob picture's marks are what differs from the picture turned by half a
// turn, in its upper half (the pointer points up at rest); they become green.
juce::Image withGreenMarks (const juce::Image& art)
{
    auto marked = art.convertedToFormat (juce::Image::ARGB).createCopy();
    const int w = art.getWidth(), h = art.getHeight();
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto p = art.getPixelAt (x, y), q = art.getPixelAt (w - 1 - x, h - 1 - y);
            const int d = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                      std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
            if (d > 12)
                marked.setPixelAt (x, y, juce::Colour (0xff00ff00));
        }
    return marked;
}

bool isGreen (juce::Colour c) { return c.getGreen() > c.getRed() + 60 && c.getGreen() > c.getBlue() + 60; }

int greenPixelsInRows (const juce::Image& image, int top, int bottom)
{
    int n = 0;
    for (int y = juce::jmax (0, top); y < juce::jmin (image.getHeight(), bottom); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += isGreen (image.getPixelAt (x, y)) ? 1 : 0;
    return n;
}

// The editor's knob look with the embedded artwork; `marksGreen` paints the
// marks of every knob picture green, `blank` leaves the knobs out (text only).
template <typename LookAndFeel>
std::unique_ptr<TobKorvelLookAndFeel> makeLook (bool marksGreen, bool blank)
{
    auto look = std::make_unique<LookAndFeel>();
    look->knobImages = TobKorvelLookAndFeel::loadEmbeddedImages();
    for (const char* type : { "red", "white", "black" })
    {
        auto& art = look->knobImages[type];
        if (blank)
            art = juce::Image (juce::Image::ARGB, art.getWidth(), art.getHeight(), true);
        else if (marksGreen)
            art = withGreenMarks (art);
    }
    return look;
}

struct Knob
{
    const char* name;
    InteractiveSlider& slider;
};

struct Pressed
{
    explicit Pressed (InteractiveSlider& s) : slider (s)
    {
        const auto centre = slider.getLocalBounds().getCentre().toFloat();
        slider.mouseDown (kit_test::mouseEvent (slider, centre, kit_test::leftButton(), centre));
    }
    ~Pressed()
    {
        const auto centre = slider.getLocalBounds().getCentre().toFloat();
        slider.mouseUp (kit_test::mouseEvent (slider, centre, {}, centre));
    }
    InteractiveSlider& slider;
};

TEST (KnobValueBand, MarksStayOutOfTheValueBandAtEveryAngleAndSize)
{
    EditorRig rig;
    auto& e = *rig.editor;
    const Knob knobs[] = { { "drive", e.driveKnob }, { "ceiling", e.ceilingKnob }, { "mid", e.midKnob },
                           { "side", e.sideKnob },   { "hpf", e.hpfKnob },         { "lpf", e.lpfKnob } };

    struct Look
    {
        const char* name;
        std::unique_ptr<TobKorvelLookAndFeel> (*make) (bool, bool);
    };
    // The editor's frame cache, and the kit's drawing that it stands in for.
    const Look looks[] = { { "frame cache", makeLook<KnobFrameCache> }, { "kit", makeLook<TobKorvelLookAndFeel> } };

    for (const auto& look : looks)
    {
        const auto marked = look.make (true, false);
        const auto textOnly = look.make (false, true);

        for (const auto& knob : knobs)
        {
            auto& s = knob.slider;
            ASSERT_TRUE (s.isVisible()) << knob.name;
            const auto band = s.getValueBand();
            Pressed pressed (s);
            ASSERT_FLOAT_EQ (s.getValueBandLevel(), 1.0f) << knob.name;

            constexpr int steps = 36;
            for (int i = 0; i <= steps; ++i)
            {
                s.setValue (s.proportionOfLengthToValue ((double) i / steps), juce::dontSendNotification);
                for (float scale : { 0.75f, 1.0f, 1.5f, 2.0f })
                {
                    const auto where = juce::String (look.name) + " " + knob.name + " \"" + s.getTextFromValue (s.getValue())
                                       + "\" at " + juce::String (i) + "/" + juce::String (steps) + ", "
                                       + juce::String (juce::roundToInt (scale * 100)) + " %";
                    // The text lies in the band ...
                    s.setLookAndFeel (textOnly.get());
                    const auto text = kit_test::paintedBounds (render (s, scale), 40);
                    ASSERT_FALSE (text.isEmpty()) << where;
                    EXPECT_GE (text.getY(), juce::roundToInt ((float) band.getY() * scale) - 1) << where;
                    EXPECT_LE (text.getBottom(), juce::roundToInt ((float) band.getBottom() * scale) + 1) << where;

                    // ... and no mark does: not a pixel in the rows wholly inside it.
                    s.setLookAndFeel (marked.get());
                    const auto image = render (s, scale);
                    const int top = (int) std::ceil ((float) band.getY() * scale);
                    const int bottom = (int) std::floor ((float) band.getBottom() * scale);
                    EXPECT_EQ (greenPixelsInRows (image, top, bottom), 0) << where;
                    if (i == steps / 2 && scale == 2.0f)
                        savePngIfAsked (image, juce::String ("knob-band-") + look.name + "-" + knob.name);
                }
            }
            s.setLookAndFeel (nullptr);
        }
    }
}

TEST (KnobValueBand, OutsideTheBandAndAtRestTheMarksShowTheAngle)
{
    EditorRig rig;
    auto& e = *rig.editor;
    const auto marked = makeLook<KnobFrameCache> (true, false);

    for (const auto& knob : { Knob { "drive", e.driveKnob }, Knob { "ceiling", e.ceilingKnob },
                              Knob { "side", e.sideKnob }, Knob { "lpf", e.lpfKnob } })
    {
        auto& s = knob.slider;
        s.setLookAndFeel (marked.get());
        const auto greenAt = [&] (double proportion) {
            s.setValue (s.proportionOfLengthToValue (proportion), juce::dontSendNotification);
            const auto image = render (s, 2.0f);
            return greenPixelsInRows (image, 0, image.getHeight());
        };

        // At rest the whole of the marks shows, at either end and straight up.
        ASSERT_FLOAT_EQ (s.getValueBandLevel(), 0.0f) << knob.name;
        const int upright = greenAt (0.5);
        EXPECT_GT (upright, 40) << knob.name;
        for (double p : { 0.0, 1.0 })
            EXPECT_GT (greenAt (p), upright * 3 / 4) << knob.name << " at " << p;

        // Touched: standing up, they keep clear of the band and show as at rest.
        s.setValue (s.proportionOfLengthToValue (0.5), juce::dontSendNotification);
        const auto aboveBand = [&] (const juce::Image& image) {
            return image.getClippedImage ({ 0, 0, image.getWidth(), 2 * s.getValueBand().getY() });
        };
        const auto atRest = aboveBand (render (s, 2.0f));
        {
            Pressed pressed (s);
            EXPECT_LE (kit_test::maxChannelDifference (aboveBand (render (s, 2.0f)), atRest), 1) << knob.name;
        }
        s.setLookAndFeel (nullptr);
    }
}

TEST (KnobValueBand, ValuesShowingForALook)
{
    if (std::getenv ("BRASHIVORE_UI_SNAPSHOT_DIR") == nullptr)
        GTEST_SKIP() << "pictures only when asked";

    // Values at which the marks used to run through the text.
    EditorRig rig;
    auto& e = *rig.editor;
    rig.setParams ({
             { "Drive", 12.0f }, { "Ceiling", -3.0f }, { "OutputHPF", 35.0f }, { "OutputLPF", 13000.0f },
             { "MidVolume", 3.0f }, { "SideVolume", -19.4f } });
    pump (100);
    for (float scale : { 0.75f, 1.0f, 2.0f })
        savePngIfAsked (render (e, scale), "knob-values-rest-" + juce::String (juce::roundToInt (scale * 100)));

    std::vector<std::unique_ptr<Pressed>> pressed;
    for (auto* s : { &e.driveKnob, &e.ceilingKnob, &e.hpfKnob, &e.lpfKnob, &e.midKnob, &e.sideKnob })
        pressed.push_back (std::make_unique<Pressed> (*s));
    for (float scale : { 0.75f, 1.0f, 1.5f, 2.0f })
        savePngIfAsked (render (e, scale), "knob-values-shown-" + juce::String (juce::roundToInt (scale * 100)));

    // Each knob across its range, touched, at 200 % on the panel's colour.
    for (const auto& knob : { Knob { "drive", e.driveKnob }, Knob { "ceiling", e.ceilingKnob },
                              Knob { "side", e.sideKnob }, Knob { "lpf", e.lpfKnob } })
    {
        constexpr int steps = 12;
        const int size = knob.slider.getWidth() * 2;
        juce::Image sheet (juce::Image::RGB, size * (steps + 1), size, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff26272a));
        for (int i = 0; i <= steps; ++i)
        {
            knob.slider.setValue (knob.slider.proportionOfLengthToValue ((double) i / steps), juce::dontSendNotification);
            g.drawImageAt (render (knob.slider, 2.0f), i * size, 0);
        }
        savePngIfAsked (sheet, juce::String ("knob-sweep-") + knob.name);
    }
}
} // namespace
