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
