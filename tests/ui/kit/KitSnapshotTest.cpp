// A picture of the kit's interactive pieces as the editor will show them: a
// knob with its typed-value editor open, a captioned slider with the capsule
// over its caption, and both LED meters lit. Written as PNG files (1x and 2x)
// when BRASHIVORE_UI_SNAPSHOT_DIR is set, for a person to look at.
#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "state/EmbeddedResources.h"
#include "ui/DesktopWindowSupport.h"
#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/GRLedBar.h"
#include "ui/kit/InlineInputCapsule.h"
#include "ui/kit/InteractiveSlider.h"
#include "ui/kit/PeakLedBar.h"
#include "ui/kit/ThemePalette.h"

namespace
{
// Stands in for the editor's knob look-and-feel: the knob art turned by the value.
struct KnobArtLookAndFeel : juce::LookAndFeel_V4
{
    // Stays invalid when the resource is not found, and drawRotarySlider then falls back to JUCE's
    // own knob.
    juce::Image knob;

    KnobArtLookAndFeel()
    {
        int size = 0;
        if (const auto* data = findEmbeddedResource ("BRASHIVORE_KNOB_RED_png", size))
            knob = juce::ImageCache::getFromMemory (data, size);
    }

    void drawRotarySlider (juce::Graphics& g, int x, int y, int w, int h, float pos, float start, float end,
                           juce::Slider& s) override
    {
        if (! knob.isValid())
            return juce::LookAndFeel_V4::drawRotarySlider (g, x, y, w, h, pos, start, end, s);
        const float iw = (float) knob.getWidth(), ih = (float) knob.getHeight();
        // The smaller of the two ratios, so the whole picture fits the box and keeps its
        // proportions.
        const float scale = juce::jmin ((float) w / iw, (float) h / ih);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // The order matters: the picture's centre goes to the origin first, so that scaling and
        // turning happen about it, and only then does it move to the middle of the slider. For the
        // drive knob at 42 of 100 the angle is 1.25 pi + 0.42 * 1.5 pi = 1.88 pi, 21.6 degrees
        // short of upright.
        g.drawImageTransformed (knob, juce::AffineTransform::translation (-iw / 2.0f, -ih / 2.0f)
                                          .scaled (scale)
                                          .rotated (start + pos * (end - start))
                                          .translated ((float) x + (float) w / 2.0f, (float) y + (float) h / 2.0f));
    }
};

// The test writes levels into block, and both LED bars are built on this one source, so they show
// the same snapshot.
struct Meters : MeterSource
{
    MeterSnapshot block;
    MeterSnapshot readMeters() const override { return block; }
};

struct Sheet : juce::Component
{
    // Declared first, so it is destroyed after the components below that are drawn with it.
    KnobArtLookAndFeel lnf;
    InteractiveSlider drive;
    InteractiveSlider input;
    juce::Label inLabel;
    // Has to stay ahead of the two bars: they take a reference to it when they are built, and it
    // must outlast them.
    Meters meters;
    GRLedBar gr { meters };
    PeakLedBar peak { meters };

    Sheet()
    {
        setLookAndFeel (&lnf);
        const auto cream = ThemePalette::colour (11);
        for (auto* s : { &drive, &input })
        {
            s->setSliderStyle (juce::Slider::RotaryVerticalDrag);
            // A sweep of 270 degrees with its middle at 2 pi, so a knob at half its range stands
            // upright.
            s->setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
            s->setColour (juce::Slider::textBoxTextColourId, cream);
            addAndMakeVisible (*s);
        }
        // An interval of 0 leaves the range continuous, so values are not snapped to steps.
        drive.setRange (0.0, 100.0, 0.0);
        drive.setValue (42.0, juce::dontSendNotification);
        drive.valueFontJost = true;
        drive.valueFontBold = true;
        drive.valueFontHeight = 32.0f;
        drive.textFromValue = [] (double v) { return juce::String (juce::roundToInt (v)) + "%"; };
        drive.setBounds (90, 90, 170, 170);

        input.setRange (-24.0, 24.0, 0.0);
        input.setValue (-3.5, juce::dontSendNotification);
        input.setBounds (310, 130, 90, 90);
        inLabel.setText ("in", juce::dontSendNotification);
        inLabel.setFont (makeMontserratFont (18.0f));
        inLabel.setColour (juce::Label::textColourId, cream);
        inLabel.setJustificationType (juce::Justification::centred);
        inLabel.setBounds (310, 96, 90, 28);
        addAndMakeVisible (inLabel);
        // The slider only points at the label, which remains a member of the sheet. This is also
        // what sets the two knobs apart: the tests expect an inline label from drive, which has no
        // caption, and a capsule from input.
        input.caption = &inLabel;
        input.captionText = "in";

        gr.setBounds (24, 40, 48, 272);
        peak.setBounds (420, 40, 48, 272);
        addAndMakeVisible (gr);
        addAndMakeVisible (peak);
        // checkAndSave compares picture widths with this 492, so the two have to change together.
        setSize (492, 352);
    }
    ~Sheet() override
    {
        // Open editors are closed while the look-and-feel and the caption still exist. inLabel is
        // declared after input and would otherwise be destroyed before it.
        drive.dismissInlineEditor();
        input.dismissInlineEditor();
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (ThemePalette::colour (2));
        g.setColour (ThemePalette::colour (1));
        g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (8.0f), 12.0f);
    }

    void lightMeters()
    {
        // Gives both bars forty polls of the same levels, each with a new counter value, so they
        // have had a steady signal before a picture is taken. No real time has to pass.
        for (int i = 0; i < 40; ++i)
        {
            meters.block.peakDbL = -2.2f;
            meters.block.peakDbR = -6.5f;
            meters.block.grDbL = -7.0f;
            meters.block.grDbR = -4.6f;
            ++meters.block.counter;
            gr.pollMeters();
            peak.pollMeters();
        }
    }
};

// Returns void because ASSERT_EQ needs that. A failure there leaves this function but does not
// stop the test that called it.
void checkAndSave (Sheet& sheet, const juce::String& name)
{
    for (float scale : { 1.0f, 2.0f })
    {
        const auto image = sheet.createComponentSnapshot (sheet.getLocalBounds(), true, scale);
        ASSERT_EQ (image.getWidth(), juce::roundToInt (492 * scale));
        // The scale goes into the name as a percentage, so the two files end in _100 and _200 and
        // do not overwrite each other.
        kit_test::savePngIfAsked (image, name + "_" + juce::String (juce::roundToInt (scale * 100)));

        // At -2.2 dB the -3 dB peak LED is amber and the -0.5 dB one only glows.
        const auto cells = sheet.peak.getLedCells();
        const auto at = [&] (int led) {
            // The cells are in the peak bar's own coordinates, so its position in the sheet is
            // added before scaling. A centre of (10, 30) becomes (430, 70) in the sheet and pixel
            // (860, 140) at 2x.
            const auto p = (cells[0][(size_t) led].getCentre() + sheet.peak.getPosition().toFloat()) * scale;
            return image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y));
        };
        EXPECT_GT (at (13).getRed(), 200);
        EXPECT_GT (at (13).getGreen(), 140);
        // Compared with its lit neighbour and not with a fixed level, since an LED that glows is
        // dim but not black.
        EXPECT_LT (at (14).getBrightness(), at (13).getBrightness() / 2.0f);
    }
}

// One editor at a time: opening the second takes the focus from the first,
// which then closes (as it should).
TEST (KitSnapshot, LabelEditorOverAKnobAndLitMeters)
{
    Sheet sheet;
    // Comes after the sheet, so the window goes away first when the test ends.
    ui_test::DesktopWindow window (sheet); // real focus, so the caret shows
    sheet.lightMeters();

    // The handler is called directly with a click count of 2, so no real pointer is needed.
    sheet.drive.mouseDoubleClick (kit_test::mouseEvent (sheet.drive, {}, {}, {}, 2));
    auto* label = sheet.drive.getInlineLabel();
    ASSERT_NE (label, nullptr);
    auto* ed = label->getCurrentTextEditor();
    ASSERT_NE (ed, nullptr);
    // Nothing confirms the entry, so the picture shows the text while it is still being edited.
    ed->insertTextAtCaret ("57.5");
    checkAndSave (sheet, "kit_label_editor_meters");
}

TEST (KitSnapshot, CapsuleOverACaptionAndLitMeters)
{
    Sheet sheet;
    ui_test::DesktopWindow window (sheet);
    sheet.lightMeters();

    sheet.input.mouseDoubleClick (kit_test::mouseEvent (sheet.input, {}, {}, {}, 2));
    auto* capsule = sheet.input.getInlineCapsule();
    ASSERT_NE (capsule, nullptr);
    capsule->getTextField().insertTextAtCaret ("-12.5dB");
    // The capsule's opacity is waited for, up to the limit of 500, because a snapshot taken at
    // once could catch it partly faded in.
    ui_test::pumpUntil ([capsule] { return capsule->getAlpha() >= 1.0f; }, 500);
    checkAndSave (sheet, "kit_capsule_meters");
}
} // namespace
