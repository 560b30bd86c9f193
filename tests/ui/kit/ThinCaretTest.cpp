// The thin caret reads where a character starts back from the framework's
// caret rectangle. It relies on that rectangle's shape in JUCE 7.0.5; a JUCE
// that shapes it otherwise fails here first.
#include <gtest/gtest.h>

#include "ui/kit/EmbeddedTypefaces.h"

#include <juce_gui_basics/juce_gui_basics.h>

TEST (ThinCaret, TheFrameworksCaretAreaIsTwoPixelsFromTheCharacterStartRoundedOutwards)
{
    const auto font = makeMontserratFont (15.3f); // advances of fractional width
    const juce::String text ("Wide 808 glue, -12.5 dB");
    juce::TextEditor field;
    field.setFont (font);
    field.setBorder ({});
    field.setIndents (0, 0);
    field.setJustification (juce::Justification::centredLeft);
    field.setSize (400, 30);
    field.setText (text, false);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    ASSERT_EQ (glyphs.getNumGlyphs(), text.length());

    const auto origin = field.getCaretRectangleForCharIndex (0).getPosition();
    int whole = 0, fractional = 0;
    for (int i = 0; i <= text.length(); ++i)
    {
        const float start = i < text.length() ? glyphs.getGlyph (i).getLeft() : glyphs.getGlyph (i - 1).getRight();
        const auto expected = juce::Rectangle<float> (start, 0.0f, 2.0f, 1.0f).getSmallestIntegerContainer();
        const auto area = field.getCaretRectangleForCharIndex (i);
        EXPECT_EQ (area.getX() - origin.getX(), expected.getX()) << "character " << i;
        EXPECT_EQ (area.getWidth(), expected.getWidth()) << "character " << i;
        ++(expected.getWidth() == 2 ? whole : fractional);
    }
    EXPECT_GT (whole, 0);
    EXPECT_GT (fractional, 0);
}

// The caret blinks by repainting its column alone, and on Linux a part of the
// window painted alone is drawn into an image starting at the top of what is
// repainted at that moment. A text field's baseline is a whole unit, so in an
// interface scaled by 1.5 half of the baselines fall on half rows: those parts
// must be drawn on the same rows as the whole text is, or a point beside the
// caret reads as a comma ("-0.5" as "-0,5"). JUCE 7.0.5 rounds the half to the
// even row; the project's patch of its renderer (glyph-half-row.patch) fixes it.
TEST (ThinCaret, TextPaintedInPartsAtAScaleOfOneAndAHalfLandsOnTheRowsOfTheWholeText)
{
    juce::Component scaled;
    juce::TextEditor field;
    field.setFont (makeMontserratFont (18.0f));
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    field.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    field.setText ("-0.5", false);
    scaled.addAndMakeVisible (field);
    scaled.setSize (80, 24);
    scaled.setTransform (juce::AffineTransform::scale (1.5f));

    const auto paint = [&] (int top, int height) {
        juce::Image image (juce::Image::RGB, 120, height, true);
        juce::LowLevelGraphicsSoftwareRenderer context (image, { 0, -top }, juce::RectangleList<int> (image.getBounds()));
        juce::Graphics g (context);
        g.addTransform (scaled.getTransform());
        scaled.paintEntireComponent (g, true);
        return image;
    };

    for (const int fieldTop : { 0, 1 }) // a baseline on a whole row, and on a half row
    {
        field.setBounds (0, fieldTop, 80, 22);
        const auto whole = paint (0, 36);
        for (const int top : { 1, 2, 3, 4 })
        {
            const auto part = paint (top, 36 - top);
            int differing = 0;
            for (int y = 0; y < part.getHeight(); ++y)
                for (int x = 0; x < part.getWidth(); ++x)
                    differing += part.getPixelAt (x, y) != whole.getPixelAt (x, y + top) ? 1 : 0;
            EXPECT_EQ (differing, 0) << "field at " << fieldTop << ", painted from row " << top;
        }
    }
}
