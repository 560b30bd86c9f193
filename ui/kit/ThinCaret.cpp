#include "ui/kit/ThinCaret.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace
{
// Pixels of the screen kept clear between the caret and the ink on its only
// inked side (at either end of the text, or beside a blank): there is room
// there, and a caret touching the last letter changes it ("abc|" reads "abo").
constexpr int clearPixels = 1;
// Ink or caret covering no more of a pixel than this leaves it clear.
constexpr float faintInk = 0.1f;
// The caret never strays further than this from where the framework put it:
// between two inked characters, and beside ink on one side only (where a
// scaled interface may need a step more to clear a whole pixel of the screen).
constexpr int maxShift = 2;
constexpr int maxShiftAtEnds = 4;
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

// JUCE 7.0.5's TextEditor::getCaretRectangleForCharIndex is the rectangle two
// pixels wide from the character's start, rounded outwards to whole pixels:
// two wide when the start is whole, three when it is not. Reading back where a
// character starts (below) rests on exactly that; another shape means JUCE
// changed it, and the caret is then left where the framework puts it.
bool isFrameworkCaretArea (const juce::Rectangle<int>& area)
{
    return area.getWidth() == 2 || area.getWidth() == 3;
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

// Where an x of the caret's parent falls on the screen's pixel grid: through
// the transforms of the components above it (a scaled interface) and the
// window's own scale. Plain x without a parent.
struct ScreenGrid
{
    explicit ScreenGrid (const juce::Component* parent) : from (parent)
    {
        if (from == nullptr)
            return;
        top = from->getTopLevelComponent();
        if (auto* peer = top->getPeer())
            scale = top->getDesktopScaleFactor() * (float) peer->getPlatformScaleFactor();
    }

    float operator() (float x) const
    {
        return from == nullptr ? x : top->getLocalPoint (from, juce::Point<float> (x, 0.0f)).x * scale;
    }

    const juce::Component* from = nullptr;
    const juce::Component* top = nullptr;
    float scale = 1.0f;
};

struct CaretPlace
{
    int left;     // the caret's left edge
    int maxShift; // how far from the framework's place that may be
};

// Where the caret goes for the character at index, which starts at `start` in
// the caret's parent, in glyphs set on one line (one glyph per character):
// midway between the ink of the characters before and after index; with ink
// on one side only, a clear pixel of the screen away from it. Nothing when
// neither side has ink.
std::optional<CaretPlace> placeCaret (const juce::GlyphArrangement& glyphs, int index, float start, int width,
                                      const ScreenGrid& screen)
{
    const int n = glyphs.getNumGlyphs();
    if (n == 0 || index < 0 || index > n)
        return std::nullopt;

    const float offset = start - startOf (glyphs, index); // glyph units to the parent's
    const auto before = index > 0 ? inkOf (glyphAt (glyphs, index - 1)) : std::nullopt;
    const auto after = index < n ? inkOf (glyphAt (glyphs, index)) : std::nullopt;

    if (before && after)
    {
        const float centre = (before->getRight() + after->getX()) / 2.0f + offset;
        return CaretPlace { (int) std::floor (centre - (float) width / 2.0f + 0.5f), maxShift };
    }

    // One unit clear of the ink, then further while the screen's pixels (a
    // scaled interface) would still show the caret against it.
    if (after)
    {
        const float inkLeft = after->getX() + offset;
        int left = (int) std::floor (inkLeft + faintInk) - clearPixels - width;
        const float firstInkPixel = std::floor (screen (inkLeft) + faintInk);
        for (int step = 0; step < maxShiftAtEnds
                           && std::ceil (screen ((float) (left + width)) - faintInk) > firstInkPixel - (float) clearPixels;
             ++step)
            --left;
        return CaretPlace { left, maxShiftAtEnds };
    }
    if (before)
    {
        const float inkRight = before->getRight() + offset;
        int left = (int) std::ceil (inkRight - faintInk) + clearPixels;
        const float firstClearPixel = std::ceil (screen (inkRight) - faintInk);
        for (int step = 0; step < maxShiftAtEnds
                           && std::floor (screen ((float) left) + faintInk) < firstClearPixel + (float) clearPixels;
             ++step)
            ++left;
        return CaretPlace { left, maxShiftAtEnds };
    }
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
    if (text.isEmpty() || index < 0 || index > text.length())
        return 0; // no character to stand beside

    jassert (isFrameworkCaretArea (characterArea)); // JUCE's caret rectangle changed: see above
    if (! isFrameworkCaretArea (characterArea))
        return 0;

    const float start = (float) characterArea.getX() + startWithinPixel (*field, glyphs, index);
    const auto place = placeCaret (glyphs, index, start, width, ScreenGrid (getParentComponent()));
    if (! place)
        return 0;
    const int from = characterArea.getX();
    int left = juce::jlimit (from - place->maxShift, from + place->maxShift, place->left);

    // Text that fills the field leaves no room at its ends: the caret stays in
    // view then (never further out than the framework put it).
    if (auto* parent = getParentComponent())
    {
        const auto visible = parent->getLocalArea (field, field->getLocalBounds());
        left = juce::jlimit (std::min (from, visible.getX()), std::max (from, visible.getRight() - width), left);
    }
    return left - from;
}

void ThinCaret::setCaretPosition (const juce::Rectangle<int>& characterArea)
{
    // The base class keeps the blinking going and sets its own width.
    juce::CaretComponent::setCaretPosition (characterArea);
    setBounds (characterArea.translated (shiftIntoGap (characterArea), 0).withWidth (width));
}
