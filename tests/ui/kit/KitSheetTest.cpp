// Renders one sheet with the kit's pieces (knobs and faders with the real art,
// bar buttons in each role and state, a soft panel, the embedded fonts) at 1x
// and 2x. Set BRASHIVORE_UI_SNAPSHOT_DIR to a folder to get the two PNGs for a
// look: kit-sheet-1x.png and kit-sheet-2x.png.
#include <gtest/gtest.h>

#include "KitTestHelpers.h"
#include "ui/kit/BarButton.h"
#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/EphemeralOverlay.h"
#include "ui/kit/GlobalLookAndFeelScope.h"
#include "ui/kit/SoftShadow.h"
#include "ui/kit/ThemePalette.h"
#include "ui/kit/TobKorvelLookAndFeel.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// Lays out the kit's pieces on a fixed 780 by 620 component, snapshots it at two scales and checks
// only that the second picture has exactly twice the pixels of the first. Sliders and buttons are
// child components placed by the constructor, while paint draws what lies beneath them: the
// background, the soft panel and the font samples. The test puts the by-name fonts in place before
// it builds the sheet, then sets the overlay's fade going, and only then takes the pictures. How
// the pieces look is left to a person, who gets PNG files when a folder is given.
class Sheet : public juce::Component
{
public:
    Sheet()
    {
        lnf.knobImages = TobKorvelLookAndFeel::loadEmbeddedImages();
        setLookAndFeel (&lnf);
        setSize (780, 620);

        int i = 0;
        for (const char* kind : { "red", "white", "black", "orange" })
            for (double v : { 0.0, 0.5, 1.0 })
            {
                // Six knobs to a row, 78 px apart, with rows 74 px apart, so each row holds two
                // kinds at three values. For example i = 7 is the black knob at 0.5, in column 1
                // of row 1, at x = 98, y = 114.
                addSlider (juce::Slider::RotaryHorizontalVerticalDrag, kind, v,
                           { 20 + (i % 6) * 78, 40 + (i / 6) * 74, 70, 70 });
                ++i;
            }

        addSlider (juce::Slider::LinearVertical, "sliderBlue", 0.2, { 20, 200, 44, 150 });
        addSlider (juce::Slider::LinearVertical, "sliderBlue", 0.9, { 70, 200, 44, 150 });
        addSlider (juce::Slider::LinearVertical, "slider", 0.5, { 120, 200, 48, 150 });
        // Has the same kind and box size as the fader before it but a rotary style, so the sheet
        // shows that kind under both slider styles.
        addSlider (juce::Slider::RotaryVerticalDrag, "slider", 0.0, { 172, 200, 48, 150 });
        auto& tube = addSlider (juce::Slider::LinearHorizontal, "", 0.7, { 20, 360, 200, 40 });
        // The reference stays good however many sliders follow, because the vector holds pointers
        // and the slider itself never moves.
        tube.getProperties().set ("tube_mode_slider", true);

        addButtons();

        overlay.colour = juce::Colour (0x33FFFFFF);
        overlay.cornerRadii = { 6, 6, 6, 6 };
        // Added after the buttons so that it is drawn over them. addChildComponent leaves it
        // hidden, unlike the addAndMakeVisible used for the other children.
        addChildComponent (overlay);
    }

    ~Sheet() override
    {
        // JUCE expects no component to be using a look-and-feel when it is destroyed, and lnf is a
        // member, gone before the Component base of the sheet. It is therefore let go here, while
        // it still exists.
        for (auto& s : sliders)
            s->setLookAndFeel (nullptr);
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xFF202022));
        g.setColour (ThemePalette::colour (11));
        g.setFont (makeMontserratBoldFont (14.0f));
        g.drawText ("KNOBS AT 0 / 50 / 100 %", 20, 12, 400, 20, juce::Justification::left);

        // The panel of the advanced pages and dialogs.
        const juce::Rectangle<float> panel (250, 200, 250, 200);
        drawSoftShadow (g, standardPanelStyle(), panel);
        g.setColour (ThemePalette::colour (0));
        g.setFont (makeJostFont (28.0f));
        // The title gets a 60 px strip that starts 12 px below the panel's top edge, not the whole
        // panel, so it is centred across but sits near the top.
        g.drawText ("BRASHIVORE", panel.withHeight (60).translated (0, 12), juce::Justification::centred);

        // Each embedded face, bound directly and reached by name through the default look-and-feel.
        struct Line { juce::Font font; const char* text; };
        const Line lines[] = {
            { makeMontserratFont (17.0f), "Montserrat Medium 17 - Drive Ceiling Output" },
            { juce::Font ("Montserrat Light", "Regular", 17.0f), "Montserrat Light 17 (by name) - Mid Side" },
            { makeMontserratBoldFont (17.0f), "Montserrat Bold 17 - OVERSAMPLING HQ" },
            { juce::Font ("Montserrat", "Bold", 12.0f), "Montserrat Bold 12 (by name) - Safe Aggro Dual Mono" },
            { makeJostFont (22.0f), "JOST BLACK 22 - TUBE TAPE DIODE" },
            { juce::Font ("Arial", "Regular", 13.0f), "Any other name 13 - Montserrat Medium" },
        };
        int y = 420;
        for (const auto& line : lines)
        {
            g.setFont (line.font);
            g.setColour (ThemePalette::colour (11));
            g.drawText (line.text, 20, y, 480, 26, juce::Justification::left);
            y += 30;
        }
    }

    // Public because the test places it and steps its fade itself.
    EphemeralOverlay overlay;

private:
    juce::Slider& addSlider (juce::Slider::SliderStyle style, const char* kind, double value, juce::Rectangle<int> r)
    {
        auto s = std::make_unique<juce::Slider> (style, juce::Slider::NoTextBox);
        s->getProperties().set ("knob_type", kind);
        s->setRotaryParameters (-2.4f, 2.4f, true);
        s->setRange (0.0, 1.0);
        s->setValue (value, juce::dontSendNotification);
        s->setBounds (r);
        addAndMakeVisible (*s);
        // The vector is the owner; the sheet's child list holds only a plain pointer. After the
        // move s is null, which is why the result is taken from the vector.
        sliders.push_back (std::move (s));
        return *sliders.back();
    }

    BarButton& addButton (const juce::String& text, juce::Rectangle<int> r, bool roleColours,
                          const juce::String& role = {}, int modeIndex = -1)
    {
        auto b = std::make_unique<BarButton> (text, makeMontserratFont (15.0f));
        b->roleColours = roleColours;
        // A button without a role gets no "role" property at all, not an empty one, while
        // "modeIndex" is set on each button and is -1 when none was given.
        if (role.isNotEmpty())
            b->getProperties().set ("role", role);
        b->getProperties().set ("modeIndex", modeIndex);
        b->setBounds (r);
        addAndMakeVisible (*b);
        buttons.push_back (std::move (b));
        return *buttons.back();
    }

    void addButtons()
    {
        const int x0 = 540, w = 110, h = 28, gap = 6;
        int row = 0;
        // Captures row by reference, so each ++row below moves the cells that later calls return.
        // With row = 2, at (1) is x = 540 + 116 = 656, y = 20 + 68 = 88.
        auto at = [&] (int col) { return juce::Rectangle<int> (x0 + col * (w + gap), 20 + row * (h + gap), w, h); };

        addButton ("PLAIN", at (0), false);
        addButton ("ON", at (1), false).setToggleState (true, juce::dontSendNotification);
        ++row;
        addButton ("SELECTED", at (0), false).selected = true;
        addButton ("DISABLED", at (1), false).setEnabled (false);
        ++row;
        addButton ("ZERO", at (0), true, "oversampling", 0);
        addButton ("HQ", at (1), true, "oversampling", 1);
        ++row;
        addButton ("ULTRA", at (0), true, "oversampling", 2);
        addButton ("SAFE", at (1), true, "clip", 1).setEnabled (false);
        ++row;
        addButton ("MANUAL", at (0), true, "manual").cornerRadii = { 12, 12, 12, 12 };
        auto& sc = addButton ("SHORTCUTS", at (1), true, "shortcut");
        sc.cornerRadii = { 12, 12, 12, 12 };
        sc.setToggleState (true, juce::dontSendNotification);
        ++row;
        // Role colours are on here with no role named, the one such pair on the sheet.
        addButton ("A", at (0), true).setToggleState (true, juce::dontSendNotification);
        addButton ("B", at (1), true);
        ++row;
        // Three pieces that touch with no gap: 540 to 580, 580 to 730 and 730 to 770. Only the
        // outer two have rounded corners, so they read as one strip, and the long caption shows
        // what happens to text in a 150 px button.
        auto& left = addButton ("<", at (0).withWidth (40), false);
        left.cornerRadii = { 6, 0, 6, 0 };
        auto& preset = addButton ("  Crunchy Mastering Bus With Extra Glue", at (0).withX (x0 + 40).withWidth (150), false);
        preset.getProperties().set ("isPresetDisplay", true);
        preset.cornerRadii = { 0, 0, 0, 0 };
        auto& right = addButton (">", at (0).withX (x0 + 190).withWidth (40), false);
        right.cornerRadii = { 0, 6, 0, 6 };
    }

    // Declared before the sliders and buttons, so it is destroyed after them.
    TobKorvelLookAndFeel lnf;
    std::vector<std::unique_ptr<juce::Slider>> sliders;
    std::vector<std::unique_ptr<BarButton>> buttons;
};

TEST (KitSheet, RendersAtOneAndTwoTimes)
{
    // Must come before the sheet and outlive it, as paint asks for some faces by name while the
    // snapshots are drawn.
    Tobrek::ui::GlobalLookAndFeelScope fonts;
    Sheet sheet;
    // The same rectangle as the first button, "PLAIN", so the overlay is seen lying on a button.
    sheet.overlay.setBounds (540, 20, 110, 28);
    sheet.overlay.startFadeInAndHold (50, 0.5f);
    // The test runs no message loop, so the fade is stepped by hand before the pictures are taken.
    for (int i = 0; i < 5; ++i)
        sheet.overlay.advanceOneTick();

    const auto one = sheet.createComponentSnapshot (sheet.getLocalBounds(), true, 1.0f);
    const auto two = sheet.createComponentSnapshot (sheet.getLocalBounds(), true, 2.0f);
    EXPECT_EQ (one.getWidth() * 2, two.getWidth());
    EXPECT_EQ (one.getHeight() * 2, two.getHeight());

    if (const char* dir = std::getenv ("BRASHIVORE_UI_SNAPSHOT_DIR"))
    {
        for (const auto& [image, name] : { std::pair (one, "kit-sheet-1x.png"), std::pair (two, "kit-sheet-2x.png") })
        {
            juce::File file (juce::File (dir).getChildFile (name));
            // A JUCE FileOutputStream writes on from the end of an existing file, so an old
            // picture has to go first or the new one would be appended to it.
            file.deleteFile();
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            juce::PNGImageFormat().writeImageToStream (image, out);
        }
    }
}
} // namespace
