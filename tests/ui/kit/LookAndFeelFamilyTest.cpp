/*
 * Renders the look-and-feel classes into off-screen images and checks the pixels: a callout
 * background that leaves no trace, a text field with an outline while it has the focus, and a
 * button fill that follows a hover level. The drawing methods are called directly with real
 * components as arguments, so most checks need no window. The focus check is the exception: it
 * puts the field on the desktop and is skipped if no focus is granted.
 */
#include <gtest/gtest.h>

#include "KitTestHelpers.h"
#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/HoverLevelSource.h"
#include "ui/kit/ThemePalette.h"
#include "ui/kit/TobDialogLookAndFeel.h"
#include "ui/kit/TobrekHitboxLNF.h"
#include "ui/kit/TransparentCalloutLaf.h"

namespace
{
using kit_test::paintedBounds;

TEST (TransparentCalloutLaf, IsOneSharedInstanceThatDrawsNothing)
{
    auto& laf = TobDialog::TransparentCalloutLaf::getInstance();
    EXPECT_EQ (&laf, &TobDialog::TransparentCalloutLaf::getInstance());

    juce::Component content;
    content.setSize (120, 80);
    juce::CallOutBox box (content, { 0, 0, 10, 10 }, nullptr);
    box.setLookAndFeel (&laf);
    EXPECT_EQ (laf.getCallOutBoxBorderSize (box), 0);

    // A shape that fills the whole image, so an empty result cannot come from having nothing to
    // draw.
    juce::Path arrowShape;
    arrowShape.addRectangle (0, 0, 100, 100);
    juce::Image cached;
    const auto img = kit_test::render (100, 100, [&] (juce::Graphics& g) {
        laf.drawCallOutBoxBackground (box, g, arrowShape, cached);
    });
    EXPECT_TRUE (paintedBounds (img).isEmpty());
    // It still maps fonts like the rest of the family.
    EXPECT_EQ (laf.getTypefaceForFont (juce::Font ("Jost", "Regular", 12.0f)).get(), getJostTypeface().get());
    // Detaches the box from the shared instance before the box is destroyed.
    box.setLookAndFeel (nullptr);
}

TEST (TobDialogLookAndFeel, RoundedFieldAndAnOutlineOnlyWhileEditing)
{
    TobDialogLookAndFeel lnf;
    EXPECT_EQ (lnf.findColour (juce::ResizableWindow::backgroundColourId), ThemePalette::colour (3));

    juce::TextEditor field;
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF2D2D2D));
    field.setLookAndFeel (&lnf);

    // The field's own grey is 0x2D per channel, far below 240, so the background can never count
    // as outline.
    auto isWhite = [] (juce::Colour c) { return c.getRed() > 240 && c.getGreen() > 240 && c.getAlpha() > 200; };
    // Background first, then the outline on top. The same lambda serves both states, so focus is
    // the one thing that differs between the two pictures.
    auto paintField = [&] {
        return kit_test::render (200, 40, [&] (juce::Graphics& g) {
            lnf.fillTextEditorBackground (g, 200, 40, field);
            lnf.drawTextEditorOutline (g, 200, 40, field);
        });
    };

    const auto unfocused = paintField();
    EXPECT_EQ (kit_test::countPixels (unfocused, isWhite), 0);
    EXPECT_EQ (unfocused.getPixelAt (100, 20), juce::Colour (0xFF2D2D2D));
    EXPECT_EQ (unfocused.getPixelAt (0, 0).getAlpha(), 0); // rounded corner

    juce::Component page;
    // A component can take keyboard focus only when it is showing in a real window, so the field
    // moves into one here.
    kit_test::DesktopHost host (page, 200, 40);
    page.addAndMakeVisible (field);
    field.setBounds (0, 0, 200, 40);
    field.grabKeyboardFocus();
    if (! field.hasKeyboardFocus (true))
        GTEST_SKIP() << "the X server gave the test window no keyboard focus";

    const auto focused = paintField();
    // A full 2-pixel frame round 200 by 40 covers 8000 - 196 * 36 = 944 pixels. The limit of 400
    // leaves room for the rounded corners and for blended edge pixels.
    EXPECT_GT (kit_test::countPixels (focused, isWhite), 400); // the 2-pixel outline all round
    EXPECT_TRUE (isWhite (focused.getPixelAt (100, 0)));
    field.setLookAndFeel (nullptr);
}

// A button whose hover level the test sets by hand, in place of a running fade. It is a TextButton
// so that the text drawing can be called on it too.
struct FadingHitArea : juce::TextButton, Tobrek::ui::HoverLevelSource
{
    float level = 0.0f;
    float getHoverLevel() const noexcept override { return level; }
};

TEST (TobrekHitboxLNF, FillFollowsTheHoverLevelAndNoTextIsDrawn)
{
    TobrekHitboxLNF lnf;
    FadingHitArea area;
    area.setButtonText ("hidden");
    area.setBounds (0, 0, 60, 40);

    // Draws background and text in that order and returns the middle pixel, where a centred label
    // would show up.
    auto centreOf = [&] (juce::Button& b, bool highlighted, bool down) {
        const auto img = kit_test::render (60, 40, [&] (juce::Graphics& g) {
            lnf.drawButtonBackground (g, b, juce::Colours::red, highlighted, down);
            if (auto* tb = dynamic_cast<juce::TextButton*> (&b))
                lnf.drawButtonText (g, *tb, highlighted, down);
        });
        return img.getPixelAt (30, 20);
    };

    // The fading button ignores the highlight flags: only its own level counts.
    struct Case { float level; int alpha; };
    // Full level gives alpha 204, which is 0.8 * 255, and half gives 102. A level of 0.001 would
    // be about 0.2 of a step and must leave nothing.
    for (const Case c : { Case { 0.0f, 0 }, Case { 0.001f, 0 }, Case { 0.5f, 102 }, Case { 1.0f, 204 } })
    {
        area.level = c.level;
        const auto px = centreOf (area, true, true);
        EXPECT_NEAR (px.getAlpha(), c.alpha, 1) << c.level;
        // A fully transparent pixel carries no usable colour, so the colour is compared only where
        // something was drawn.
        if (c.alpha > 0)
        {
            EXPECT_NEAR (px.getRed(), ThemePalette::colour (1).getRed(), 2) << c.level;
        }
    }

    // A button without a hover level falls back on the flags: either one alone gives the full
    // fill.
    juce::TextButton plain ("plain");
    plain.setBounds (0, 0, 60, 40);
    EXPECT_EQ (centreOf (plain, false, false).getAlpha(), 0);
    EXPECT_NEAR (centreOf (plain, true, false).getAlpha(), 204, 1);
    EXPECT_NEAR (centreOf (plain, false, true).getAlpha(), 204, 1);
}
} // namespace
