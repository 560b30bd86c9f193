#include "ui/kit/ThinCaret.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace
{
// Room kept between the caret's middle and the ink on its only inked side.
constexpr float clearanceFromInk = 1.0f;
// The caret never strays further than this from where the framework put it.
constexpr int maxShift = 2;
// Characters on either side whose places pin down where the caret's character starts.
constexpr int neighbours = 8;

const juce::PositionedGlyph& glyphAt (const juce::GlyphArrangement& glyphs, int index)
{
    return *(glyphs.begin() + index);
}

float startOf (const juce::GlyphArrangement& glyphs, int index)
{
    const int n = glyphs.getNumGlyphs();
    return index < n ? glyphAt (glyphs, index).getLeft() : glyphAt (glyphs, n - 1).getRight();
}

std::optional<juce::Rectangle<float>> inkOf (const juce::PositionedGlyph& glyph)
{
    if (glyph.isWhitespace())
        return std::nullopt;
    juce::Path outline;
    glyph.createPath (outline);
    const auto bounds = outline.getBounds();
    if (bounds.isEmpty())
        return std::nullopt;
    return bounds;
}

// How far into its first whole pixel the character at index starts. The field
// tells only whole pixels: each caret area starts at the pixel at or before its
// character's start and is two wide when the start is whole, else three. The
// characters around index, whose distances from it the glyphs give, narrow
// that down; half-way when they disagree.
float startWithinPixel (const juce::TextEditor& field, const juce::GlyphArrangement& glyphs, int index)
{
    const auto here = field.getCaretRectangleForCharIndex (index);
    float lower = -std::numeric_limits<float>::max(), upper = std::numeric_limits<float>::max();
    const int n = glyphs.getNumGlyphs();
    for (int j = std::max (0, index - neighbours); j <= std::min (n, index + neighbours); ++j)
    {
        const auto area = field.getCaretRectangleForCharIndex (j);
        if (area.getY() != here.getY())
            continue; // another line
        const float x = (float) area.getX() - (startOf (glyphs, j) - startOf (glyphs, index));
        lower = std::max (lower, x);
        upper = std::min (upper, area.getWidth() <= 2 ? x : x + 1.0f);
    }
    constexpr float tolerance = 0.05f;
    if (lower > upper + tolerance)
        return 0.5f;
    return juce::jlimit (0.0f, 1.0f, (lower + upper) / 2.0f - (float) here.getX());
}

// Where the middle of the caret goes, relative to where the character at index
// starts, in glyphs set on one line (one glyph per character): midway between
// the ink of the characters before and after index; with ink on one side only,
// one unit away from it. Nothing when neither side has ink.
std::optional<float> gapCentre (const juce::GlyphArrangement& glyphs, int index)
{
    const int n = glyphs.getNumGlyphs();
    if (n == 0 || index < 0 || index > n)
        return std::nullopt;

    const float start = startOf (glyphs, index);
    const auto before = index > 0 ? inkOf (glyphAt (glyphs, index - 1)) : std::nullopt;
    const auto after = index < n ? inkOf (glyphAt (glyphs, index)) : std::nullopt;

    if (before && after)
        return (before->getRight() + after->getX()) / 2.0f - start;
    if (after)
        return after->getX() - clearanceFromInk - start;
    if (before)
        return before->getRight() + clearanceFromInk - start;
    return std::nullopt;
}
} // namespace

ThinCaret::ThinCaret (juce::Component* keyFocusOwner) : juce::CaretComponent (keyFocusOwner), owner (keyFocusOwner) {}

ThinCaret::~ThinCaret() = default;

int ThinCaret::shiftIntoGap (const juce::Rectangle<int>& characterArea) const
{
    auto* field = dynamic_cast<juce::TextEditor*> (owner.getComponent());
    if (field == nullptr || field->getPasswordCharacter() != 0)
        return 0;

    const auto text = field->getText();
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (field->getFont(), text, 0.0f, 0.0f);
    if (glyphs.getNumGlyphs() != text.length())
        return 0; // not one glyph per character: leave the caret where it is

    const int index = field->getCaretPosition();
    const auto centre = gapCentre (glyphs, index);
    if (! centre)
        return 0;

    const float start = (float) characterArea.getX() + startWithinPixel (*field, glyphs, index);
    const int left = (int) std::floor (start + *centre - (float) width / 2.0f + 0.5f);
    return juce::jlimit (-maxShift, maxShift, left - characterArea.getX());
}

void ThinCaret::setCaretPosition (const juce::Rectangle<int>& characterArea)
{
    // The base class keeps the blinking going and sets its own width.
    juce::CaretComponent::setCaretPosition (characterArea);
    setBounds (characterArea.translated (shiftIntoGap (characterArea), 0).withWidth (width));
}
