#include <gtest/gtest.h>

#include "KitTestHelpers.h"
#include "ui/kit/BarButton.h"
#include "ui/kit/BarButtonColours.h"
#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/TextShortening.h"

namespace
{
using Tobrek::ui::CornerShape;

struct BarButtonFixture : ::testing::Test
{
    BarButtonFixture()
    {
        button.setClickingTogglesState (true);
        button.onClick = [this] { ++clicks; };
        button.onPopupClick = [this] (const juce::MouseEvent& e) {
            ++popups;
            lastPopupMods = e.mods;
        };
    }

    BarButton button { "A", makeMontserratFont (15.0f) };
    int clicks = 0, popups = 0;
    juce::ModifierKeys lastPopupMods;
};

TEST_F (BarButtonFixture, PopupClicksReachOnPopupClickAndNeverClickOrToggle)
{
    kit_test::DesktopHost host (button, 80, 30);
    const juce::Point<float> inside (40.0f, 15.0f);

    struct Case { const char* name; juce::ModifierKeys mods; };
    const Case cases[] = {
        { "right button", juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier) },
        { "ctrl + left button", juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier) },
    };

    for (const auto& c : cases)
    {
        popups = clicks = 0;
        host.click (inside, c.mods);
        EXPECT_EQ (popups, 1) << c.name;
        EXPECT_EQ (clicks, 0) << c.name;
        EXPECT_FALSE (button.getToggleState()) << c.name;
        EXPECT_EQ (button.getHoverTarget(), 1.0f) << c.name;
    }

    // The same window and path deliver an ordinary click.
    popups = clicks = 0;
    host.click (inside, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (popups, 0);
    EXPECT_TRUE (button.getToggleState());
}

TEST_F (BarButtonFixture, PopupClickWithoutAHandlerIsStillSwallowed)
{
    button.onPopupClick = nullptr;
    kit_test::DesktopHost host (button, 80, 30);
    host.click ({ 40.0f, 15.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (clicks, 0);
}

TEST_F (BarButtonFixture, KeysNeverClick)
{
    for (const auto& key : { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::spaceKey),
                             juce::KeyPress ('a') })
        EXPECT_FALSE (button.keyPressed (key));
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (button.getToggleState());
}

TEST_F (BarButtonFixture, HoverEasesTowardsThePointerUnlessTheMenuHoldsIt)
{
    kit_test::DesktopHost host (button, 80, 30);
    host.move ({ 40.0f, 15.0f });
    EXPECT_EQ (button.getHoverTarget(), 1.0f);
    host.move ({ 200.0f, 200.0f });
    EXPECT_EQ (button.getHoverTarget(), 0.0f);

    button.getProperties().set ("menuHoverLock", true);
    host.move ({ 40.0f, 15.0f });
    host.move ({ 200.0f, 200.0f });
    EXPECT_EQ (button.getHoverTarget(), 1.0f);

    button.restartFade();
    EXPECT_EQ (button.getHoverTarget(), 0.0f);
}

TEST (SmoothFade, EasesWithSmoothstepOverItsDurationAcrossCounterWrap)
{
    Tobrek::ui::SmoothFade fade;
    const juce::uint32 start = 0xFFFFFF80u; // 128 ms before the counter wraps
    fade.start (0.2f, 1.0f, start);

    struct Case { juce::uint32 after; float level; };
    for (const Case c : { Case { 0, 0.2f }, Case { 125, 0.6f }, Case { 250, 1.0f }, Case { 400, 1.0f } })
        EXPECT_NEAR (fade.levelAt (start + c.after), c.level, 1e-5f) << c.after;
    EXPECT_NEAR (fade.levelAt (start + 50), 0.2f + 0.8f * Tobrek::ui::SmoothFade::smoothstep (0.2f), 1e-5f);
    EXPECT_FALSE (fade.isDoneAt (start + 249));
    EXPECT_TRUE (fade.isDoneAt (start + 250));
}

TEST_F (BarButtonFixture, TextCrossFadesOnlyOnAChange)
{
    button.setTextAnimated ("A");
    EXPECT_FALSE (button.isTextFading());

    button.setTextAnimated ("B");
    EXPECT_TRUE (button.isTextFading());
    EXPECT_EQ (button.getButtonText(), "B");

    // Asking for the same text again while fading restarts the fade.
    button.setTextAnimated ("B");
    EXPECT_TRUE (button.isTextFading());

    button.setLabelText ("C");
    EXPECT_FALSE (button.isTextFading());
    EXPECT_EQ (button.getButtonText(), "C");

    // Disabled buttons fade too.
    button.setEnabled (false);
    button.setTextAnimated ("D");
    EXPECT_TRUE (button.isTextFading());
}

// A stand-in for the font: 10 px per character, trailing blanks not counted.
float tenPerChar (const juce::String& s) { return 10.0f * (float) s.trimEnd().length(); }

TEST (TextShortening, LongestFittingLeadWithEllipsis)
{
    struct Case { const char* text; float width; const char* expected; const char* kept = ""; };
    const Case cases[] = {
        { "ABCDEFGHIJKLMNOPQR", 100.0f, "ABCDEFG..." },
        { " ABCDEFGHIJKLMNOPQR", 100.0f, " ABCDEF..." },   // the leading blank stays
        { "ABCDEFGHIJKLMNOPQR ", 100.0f, "ABCDEFG... " },  // so does the trailing one
        { "ABC   DEFGHIJKLMNOP", 60.0f, "ABC..." },         // no blanks before the dots
        { "ABCDEFGHIJ", 100.0f, "ABCDEFGHIJ" },             // fits
        { "ABCDEFGHIJK", 0.0f, "ABCDEFGHIJK" },             // no area: left alone
        { "ABCDEFGHIJK", 25.0f, "..." },                    // not even one letter fits
        { " ABCDEFGHIJK", 25.0f, " ..." },
        { "ABCDEFGHIJK", 40.0f, "A..." },
        // A kept end (the preset bar's modified marker) follows the dots.
        { " ABCDEFGHIJKLMNOPQR * ", 100.0f, " ABCD... * ", " *" },
        { " ABCDEFGHIJKLMNOPQR * ", 100.0f, " ABCDEF... " },    // not kept: cut with the name
        { " ABC * ", 100.0f, " ABC * ", " *" },                 // fits
        { " ABCDEFGHIJKLMNOPQR ", 100.0f, " ABCDEF... ", " *" }, // not there: nothing to keep
        { " ABCDEFGHIJK * ", 40.0f, " ... *", " *" },            // only the dots fit: the end still shows
    };
    for (const auto& c : cases)
        EXPECT_EQ (shortenWithEllipsis (c.text, c.width, tenPerChar, c.kept), c.expected)
            << "'" << c.text << "' in " << c.width << " keeping '" << c.kept << "'";
}

TEST_F (BarButtonFixture, PresetDisplayShortensItsNameInTheRealFont)
{
    const juce::String name ("Crunchy Mastering Bus With Extra Glue");
    button.setSize (100, 30);
    button.setLabelText (name);
    EXPECT_EQ (button.getDisplayedText(), name); // only the preset display shortens

    button.getProperties().set ("isPresetDisplay", true);
    const auto shown = button.getDisplayedText();
    ASSERT_TRUE (shown.endsWith ("..."));
    EXPECT_TRUE (name.startsWith (shown.dropLastCharacters (3)));
    EXPECT_LE (measureTextWidth (shown, button.font), 100.0f);
    // One more letter would not fit.
    const auto longer = name.substring (0, shown.length() - 3 + 1).trimEnd() + "...";
    EXPECT_GT (measureTextWidth (longer, button.font), 100.0f);
}

// Names of many lengths and letter widths, modified or not, in the preset
// bar's font at widths around the bar's: the text the shortening yields is
// the text drawText draws. Its own layout cuts a text wider than the area and
// puts "..." in, which would take the modified mark away.
TEST (TextShortening, AShortenedNameIsDrawnWhole)
{
    const auto font = makeMontserratFont (17.0f);
    const char* const names[] = {
        "This Is A Really Long Preset Name For",
        "Another Very Long Name For Checking Things Out",
        "Big Room Drum Bus With Extra Crunch And Glue",
        "Wide Wall Of Guitars Pushed Into Tape",
        "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii",
        "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
        "Kick",
    };
    const auto measure = [&] (const juce::String& s) { return measureTextWidth (s, font); };

    for (const auto* name : names)
        for (const float width : { 60.0f, 150.0f, 229.0f, 300.0f, 331.0f })
            for (const bool modified : { false, true })
            {
                const auto label = " " + juce::String (name) + (modified ? " *" : "") + " ";
                const auto shown = shortenWithEllipsis (label, width, measure, " *");
                juce::GlyphArrangement drawn;
                drawn.addCurtailedLineOfText (font, shown, 0.0f, 0.0f, width, true);
                EXPECT_EQ (drawn.getNumGlyphs(), shown.length()) << "'" << shown << "' in " << width;
                if (modified)
                {
                    EXPECT_TRUE (shown.endsWith (" * ")) << "'" << shown << "' in " << width;
                }
            }
}

TEST (CornerShape, RoundsOnlyCornersWithARadiusAndUsesTheLargest)
{
    const juce::Rectangle<float> r (0, 0, 60, 30);
    struct Case { Tobrek::ui::CornerRadii radii; bool tl, tr, bl, br; };
    const Case cases[] = {
        { { 6, 0, 6, 0 }, true, false, true, false },
        { { 4, 8, 0, 0 }, true, true, false, false },
        { { 0, 0, 0, 0 }, false, false, false, false },
        { { -1, 0, -3, 0 }, false, false, false, false },
    };
    // A point 1.5 px in from a corner is cut off by a radius of 6 or 8 (not by 4).
    const juce::Point<float> near[] = { { 1.5f, 1.5f }, { 58.5f, 1.5f }, { 1.5f, 28.5f }, { 58.5f, 28.5f } };

    for (const auto& c : cases)
    {
        const auto p = CornerShape::make (r, c.radii);
        const bool rounded[] = { c.tl, c.tr, c.bl, c.br };
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (p.contains (near[i]), ! rounded[i]) << "corner " << i;
    }

    CornerShape cache;
    const auto* first = &cache.get (r, { 6, 6, 6, 6 });
    EXPECT_TRUE (cache.isValid());
    EXPECT_EQ (&cache.get (r, { 6, 6, 6, 6 }), first);
    EXPECT_FALSE (cache.get (r, { 0, 0, 0, 0 }).contains (100.0f, 1.0f));
    EXPECT_TRUE (cache.get (r, { 0, 0, 0, 0 }).contains (0.5f, 0.5f)); // rebuilt for the new radii
    cache.invalidate();
    EXPECT_FALSE (cache.isValid());
}

TEST (BarButtonRender, ModeTwoButtonShowsAWhiteBodyWithRedText)
{
    BarButton b ("ULTRA", makeMontserratBoldFont (16.0f));
    b.roleColours = true;
    b.getProperties().set ("role", "oversampling");
    b.getProperties().set ("modeIndex", 2);
    b.setSize (90, 30);

    const auto img = b.createComponentSnapshot (b.getLocalBounds());
    EXPECT_EQ (img.getPixelAt (8, 15), juce::Colour (0xFFFFFFFF));
    EXPECT_EQ (img.getPixelAt (0, 0).getAlpha(), 0); // rounded corner
    const int red = kit_test::countPixels (img, [] (juce::Colour c) {
        return c.getRed() > 120 && c.getGreen() < 60 && c.getBlue() < 70;
    });
    EXPECT_GT (red, 40);

    // With the text area squeezed to nothing, only the body shows.
    b.textInset = 50;
    const auto empty = b.createComponentSnapshot (b.getLocalBounds());
    EXPECT_EQ (kit_test::countPixels (empty, [] (juce::Colour c) { return c.getAlpha() == 255 && c.getGreen() < 200; }), 0);
}
} // namespace
