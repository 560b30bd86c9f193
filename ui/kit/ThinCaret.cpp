#include "ui/kit/ThinCaret.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace
{
// Ink or caret covering no more of a pixel than this leaves it clear.
constexpr float faintInk = 0.1f;
// The caret never strays further than this (in units) from where the
// framework put it: between two inked characters, and beside ink on one side
// only (where a scaled interface may need a step more to clear a pixel).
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

// Where a point of the caret's parent falls on the screen's pixel grid:
// through the transforms of the components above it (a scaled interface) and
// the window's own scale. The point itself without a parent.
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

    juce::Point<float> operator() (juce::Point<float> p) const
    {
        return from == nullptr ? p : top->getLocalPoint (from, p) * scale;
    }

    float operator() (float x) const { return (*this) (juce::Point<float> (x, 0.0f)).x; }
    float pixelsPerUnit() const { return (*this) (1.0f) - (*this) (0.0f); }
    float toParent (float pixelX) const { return (pixelX - (*this) (0.0f)) / pixelsPerUnit(); }

    const juce::Component* from = nullptr;
    const juce::Component* top = nullptr;
    float scale = 1.0f;
};

// The screen's pixels that an extent [from, to) of screen x or y covers by more than a trace.
juce::Range<int> pixelsCovered (float from, float to)
{
    const int first = (int) std::floor (from + faintInk);
    return { first, std::max (first + 1, (int) std::ceil (to - faintInk)) };
}

// The ink of what the caret's parent draws over a band of the screen's pixels.
// In JUCE 7.0.5 the caret's parent is the field's text holder, whose paint
// draws the field's text and nothing else: the ink is the text exactly as the
// field draws it, wherever it is scrolled or justified to.
class InkBand
{
public:
    InkBand (juce::Component& parent, const ScreenGrid& screen, juce::Range<int> columns, juce::Range<int> rows)
        : first (columns.getStart(), rows.getStart()),
          image (juce::Image::SingleChannel, std::max (1, columns.getLength()), std::max (1, rows.getLength()), true)
    {
        const auto origin = screen (juce::Point<float>());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (screen.pixelsPerUnit())
                            .translated (origin.x - (float) first.x, origin.y - (float) first.y));
        parent.paint (g);
    }

    // Outside the band nothing is inked.
    bool inked (int column, int row) const
    {
        const int x = column - first.x, y = row - first.y;
        return image.getBounds().contains (x, y) && (float) image.getPixelAt (x, y).getAlpha() > faintInk * 255.0f;
    }

private:
    juce::Point<int> first;
    juce::Image image;
};

// Where a caret over some columns of pixels may be drawn: the longest run of
// rows with no ink in its own columns within `clear` rows, and how well it
// reads there: each row counts once, and once more where the columns on
// either side are clear too (a caret standing free, not against a stroke).
// A run that ends at a mark hardly wider than itself (a "." below it) reads
// as one sign with it ("4.5" as "4!5") and counts half.
struct Run
{
    juce::Range<int> rows;
    int score = -1;
};

Run clearRun (const InkBand& ink, juce::Range<int> columns, juce::Range<int> rows, int clear)
{
    const auto ownClear = [&] (int row) {
        for (int y = row - clear; y <= row + clear; ++y)
            for (int x = columns.getStart(); x < columns.getEnd(); ++x)
                if (ink.inked (x, y))
                    return false;
        return true;
    };
    const auto standsFree = [&] (int row) {
        return ! ink.inked (columns.getStart() - 1, row) && ! ink.inked (columns.getEnd(), row);
    };
    // Ink in the caret's columns on this row that spans no more than them and
    // the clear space either side.
    const auto narrowMarkOn = [&] (int row) {
        for (int x = columns.getStart(); x < columns.getEnd(); ++x)
        {
            if (! ink.inked (x, row))
                continue;
            int from = x, to = x + 1;
            while (ink.inked (from - 1, row))
                --from;
            while (ink.inked (to, row))
                ++to;
            return from >= columns.getStart() - clear && to <= columns.getEnd() + clear;
        }
        return false;
    };

    Run best;
    for (int row = rows.getStart(); row < rows.getEnd();)
    {
        if (! ownClear (row))
        {
            ++row;
            continue;
        }
        Run run { { row, row }, 0 };
        for (; row < rows.getEnd() && ownClear (row); ++row)
            run.score += standsFree (row) ? 2 : 1;
        run.rows.setEnd (row);
        if (narrowMarkOn (run.rows.getEnd() + clear) || narrowMarkOn (run.rows.getStart() - 1 - clear))
            run.score /= 2;
        if (run.score > best.score)
            best = run;
    }
    return best;
}

// The part of the caret's parent (the field's text holder, which may be wider
// than the field) that the field shows: clipped by every component up to the
// field, whose viewport lies inside its border.
juce::Rectangle<int> shownArea (const juce::Component& parent, const juce::Component& field)
{
    auto area = parent.getLocalBounds();
    for (auto* c = parent.getParentComponent(); c != nullptr; c = c->getParentComponent())
    {
        area = area.getIntersection (parent.getLocalArea (c, c->getLocalBounds()));
        if (c == &field)
            break;
    }
    return area;
}
} // namespace

ThinCaret::ThinCaret (juce::Component* keyFocusOwner) : juce::CaretComponent (keyFocusOwner), owner (keyFocusOwner) {}

ThinCaret::~ThinCaret() = default;

ThinCaret::Placement ThinCaret::placeInGap (const juce::Rectangle<int>& characterArea) const
{
    const Placement asFramework { { (float) characterArea.getX(), (float) (characterArea.getX() + width) }, {} };
    auto* field = dynamic_cast<juce::TextEditor*> (owner.getComponent());
    auto* parent = getParentComponent();
    if (field == nullptr || parent == nullptr || field->getPasswordCharacter() != 0)
        return asFramework;

    const auto text = field->getText();
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (field->getFont(), text, 0.0f, 0.0f);
    if (glyphs.getNumGlyphs() != text.length())
        return asFramework; // not one glyph per character: leave the caret where it is

    const int index = field->getCaretPosition();
    if (text.isEmpty() || index < 0 || index > text.length())
        return asFramework; // no character to stand beside

    jassert (isFrameworkCaretArea (characterArea)); // JUCE's caret rectangle changed: see above
    if (! isFrameworkCaretArea (characterArea))
        return asFramework;

    // Glyph units to the parent's: where the character at index starts.
    const float start = (float) characterArea.getX() + startWithinPixel (*field, glyphs, index);
    const float offset = start - startOf (glyphs, index);
    const auto before = index > 0 ? inkOf (glyphAt (glyphs, index - 1)) : std::nullopt;
    const auto after = index < text.length() ? inkOf (glyphAt (glyphs, index)) : std::nullopt;
    if (! before && ! after)
        return asFramework;
    const bool between = before && after;

    // All on the screen's pixel grid: the caret is a unit wide and keeps a unit
    // clear, each at least a pixel.
    const ScreenGrid screen (parent);
    const float pixels = screen.pixelsPerUnit();
    if (! (pixels > 0.0f))
        return asFramework;
    const int caretPixels = std::max (1, juce::roundToInt ((float) width * pixels));
    const int clearPixels = std::max (1, juce::roundToInt (pixels));

    // Midway between the ink on either side; with ink on one side only, a
    // clear unit away from it (at either end of the text, or beside a blank):
    // there is room there, and a caret touching the last letter changes it
    // ("abc|" reads "abo").
    int preferred = 0;
    if (between)
        preferred = (int) std::floor (screen ((before->getRight() + after->getX()) / 2.0f + offset)
                                      - (float) caretPixels / 2.0f + 0.5f);
    else if (after)
        preferred = (int) std::floor (screen (after->getX() + offset) + faintInk) - clearPixels - caretPixels;
    else
        preferred = (int) std::ceil (screen (before->getRight() + offset) - faintInk) + clearPixels;

    // Never far from where the framework put it; in view where the text fills
    // the field and leaves no room at its ends (never further out than the
    // framework put it).
    const float framework = screen ((float) characterArea.getX());
    const float reach = (float) (between ? maxShift : maxShiftAtEnds) * pixels;
    const auto visible = shownArea (*parent, *field);
    const float viewLeft = screen ((float) visible.getX()), viewRight = screen ((float) visible.getRight());
    const int lowest = (int) std::ceil (std::max (framework - reach, std::min (framework, viewLeft)) - faintInk);
    const int highest = (int) std::floor (
        std::min (framework + reach, std::max (framework, viewRight - (float) caretPixels)) + faintInk);
    const juce::Range<int> allowed (lowest, std::max (lowest, highest) + 1);
    preferred = allowed.clipValue (preferred);

    const auto lineAt = [&] (int column) {
        return juce::Range<float> (screen.toParent ((float) column), screen.toParent ((float) (column + caretPixels)));
    };

    // A selection's highlight would count as ink: beside one the caret is drawn whole.
    if (! field->getHighlightedRegion().isEmpty())
        return { lineAt (preferred), {} };

    // Between two characters a gap narrower than the caret leaves it no clear
    // column: it may stand up to its width to either side, as long as it stays
    // between the two characters' middles, where it shows longest and most
    // apart from their strokes. Then it is drawn only over that run of rows,
    // a unit clear of the ink above and below it: it passes behind a narrow
    // character ("." or the flag of "1") and never covers it.
    auto candidates = juce::Range<int> (preferred, preferred + 1);
    if (between)
        candidates = juce::Range<int> (preferred - caretPixels, preferred + caretPixels + 1).getIntersectionWith (allowed);

    const float top = screen (juce::Point<float> (0.0f, (float) characterArea.getY())).y;
    const auto rows = pixelsCovered (top, top + (float) characterArea.getHeight() * pixels);
    const InkBand ink (*parent, screen, { candidates.getStart() - 1, candidates.getEnd() + caretPixels + 1 },
                       rows.expanded (clearPixels));

    int bestColumn = preferred;
    Run best;
    for (int column = candidates.getStart(); column < candidates.getEnd(); ++column)
    {
        const auto here = lineAt (column);
        const float middle = (here.getStart() + here.getEnd()) / 2.0f;
        if (between && (middle <= before->getCentreX() + offset || middle >= after->getCentreX() + offset))
            continue; // past a character's middle: it would read as standing on its other side
        const auto run = clearRun (ink, { column, column + caretPixels }, rows, clearPixels);
        if (run.score > best.score
            || (run.score == best.score && std::abs (column - preferred) < std::abs (bestColumn - preferred)))
        {
            best = run;
            bestColumn = column;
        }
    }
    if (best.rows.isEmpty())
        return { lineAt (preferred), {} }; // ink on every row: a caret over it still shows where typing goes

    const auto rowToLocal = [&] (int row) { return ((float) row - top) / pixels; };
    return { lineAt (bestColumn), juce::Range<float> (rowToLocal (best.rows.getStart()), rowToLocal (best.rows.getEnd())) };
}

void ThinCaret::setCaretPosition (const juce::Rectangle<int>& characterArea)
{
    // The base class keeps the blinking going and sets its own width.
    juce::CaretComponent::setCaretPosition (characterArea);
    const auto placement = placeInGap (characterArea);

    // Bounds are whole units; the line may start inside one (a scaled interface).
    constexpr float tolerance = 0.01f;
    const int left = (int) std::floor (placement.line.getStart() + tolerance);
    const int right = std::max (left + 1, (int) std::ceil (placement.line.getEnd() - tolerance));
    line = placement.line - (float) left;
    drawnRows = placement.rows;
    setBounds (characterArea.withX (left).withWidth (right - left));
    repaint();
}

void ThinCaret::paint (juce::Graphics& g)
{
    g.setColour (findColour (caretColourId, true));
    auto drawn = getLocalBounds().toFloat().withLeft (line.getStart()).withRight (line.getEnd());
    if (drawnRows)
        drawn = drawn.withTop (drawnRows->getStart()).withBottom (drawnRows->getEnd());
    g.fillRect (drawn.getIntersection (getLocalBounds().toFloat()));
}
