#include "ui/kit/ThinCaret.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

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

    // How much of the pixels of these columns and rows is inked (a pixel
    // covered by less than a trace counts as clear); outside the band nothing is.
    float inkOver (juce::Range<int> columns, juce::Range<int> rows) const
    {
        float ink = 0.0f;
        for (int row = rows.getStart(); row < rows.getEnd(); ++row)
            for (int column = columns.getStart(); column < columns.getEnd(); ++column)
            {
                const int x = column - first.x, y = row - first.y;
                if (! image.getBounds().contains (x, y))
                    continue;
                const float alpha = (float) image.getPixelAt (x, y).getAlpha() / 255.0f;
                ink += alpha > faintInk ? alpha : 0.0f;
            }
        return ink;
    }

private:
    juce::Point<int> first;
    juce::Image image;
};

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

int ThinCaret::pixelsWide (float pixelsPerUnit)
{
    return std::max (1, (int) std::floor ((float) width * pixelsPerUnit + faintInk));
}

float ThinCaret::pixelsPerUnit (const juce::Component& component)
{
    return ScreenGrid (&component).pixelsPerUnit();
}

juce::Font ThinCaret::withRoomForCaret (const juce::Font& font, float pixelsPerUnit)
{
    if (! (pixelsPerUnit > 0.0f) || ! (font.getHeight() > 0.0f))
        return font;

    // What a number is typed with.
    const juce::String typed ("0123456789+-.,");
    std::vector<juce::Range<float>> inks; // each character's ink, from where it starts
    for (const auto c : typed)
    {
        juce::GlyphArrangement glyph;
        glyph.addLineOfText (font, juce::String::charToString (c), 0.0f, 0.0f);
        const auto ink = glyph.getNumGlyphs() == 1 ? inkOf (glyphAt (glyph, 0)) : std::nullopt;
        if (! ink)
            return font; // not one inked glyph per character: nothing to measure
        inks.push_back ({ ink->getX(), ink->getRight() });
    }

    // The narrowest gap between the ink of two characters typed one after the other.
    float narrowest = std::numeric_limits<float>::max();
    for (int i = 0; i < typed.length(); ++i)
        for (int j = 0; j < typed.length(); ++j)
        {
            juce::GlyphArrangement pair;
            pair.addLineOfText (font, juce::String::charToString (typed[i]) + juce::String::charToString (typed[j]),
                                0.0f, 0.0f);
            if (pair.getNumGlyphs() != 2)
                return font;
            const float gap = (glyphAt (pair, 1).getLeft() + inks[(size_t) j].getStart())
                              - (glyphAt (pair, 0).getLeft() + inks[(size_t) i].getEnd());
            narrowest = std::min (narrowest, gap);
        }

    // A gap this much wider than the caret always holds it with no more than a
    // faint edge of either character under it (a quarter of a pixel at most),
    // wherever the gap falls on the pixels.
    constexpr float slack = 0.6f;
    const float needed = ((float) pixelsWide (pixelsPerUnit) + slack) / pixelsPerUnit;
    if (narrowest >= needed)
        return font;
    const float perUnitOfKerning = font.getHeight() * font.getHorizontalScale();
    return font.withExtraKerningFactor (font.getExtraKerningFactor() + (needed - narrowest) / perUnitOfKerning);
}

void ThinCaret::spaceForCaret (juce::TextEditor& entry, const juce::Font& font, float viewWidth)
{
    // The framework keeps the text a few units inside the view: it shows a
    // text whole up to about the view less the room before it; the caret has
    // room at both ends of a text that leaves that room after it as well.
    const float shownWhole = viewWidth - (float) roomBeforeText;
    const float withCaretRoom = viewWidth - 2.0f * (float) roomBeforeText;

    auto spaced = withRoomForCaret (font, pixelsPerUnit (entry));
    const auto text = entry.getText();
    const float natural = font.getStringWidthFloat (text);
    if (text.isNotEmpty() && spaced.getStringWidthFloat (text) > withCaretRoom && natural <= shownWhole)
    {
        const float perUnitOfKerning = font.getHeight() * font.getHorizontalScale() * (float) text.length();
        spaced = font.withExtraKerningFactor (font.getExtraKerningFactor()
                                              + std::max (0.0f, withCaretRoom - natural) / perUnitOfKerning);
    }
    if (spaced != entry.getFont())
        entry.applyFontToAllText (spaced);
}

juce::Range<float> ThinCaret::placeInGap (const juce::Rectangle<int>& characterArea) const
{
    const juce::Range<float> asFramework ((float) characterArea.getX(), (float) (characterArea.getX() + width));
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
    const int caretPixels = pixelsWide (pixels);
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

    // A selection's highlight would count as ink: beside one the caret stands midway.
    if (! between || ! field->getHighlightedRegion().isEmpty())
        return lineAt (preferred);

    // The pixel grid may leave the midway columns on the edge of a stroke: the
    // caret may stand up to its width and a pixel to either side, as long as it
    // stays between the two characters' middles (past one it would read as
    // standing on its other side). There it stands on the columns with the
    // least ink over its height, then the most room beside it, then nearest
    // midway.
    const auto candidates
        = juce::Range<int> (preferred - caretPixels - 1, preferred + caretPixels + 2).getIntersectionWith (allowed);
    const float top = screen (juce::Point<float> (0.0f, (float) characterArea.getY())).y;
    const auto rows = pixelsCovered (top, top + (float) characterArea.getHeight() * pixels);
    const InkBand ink (*parent, screen, { candidates.getStart() - 1, candidates.getEnd() + caretPixels + 1 }, rows);

    struct Choice
    {
        int column;
        float under, beside;
        int distance;
        bool operator< (const Choice& other) const
        {
            return std::tie (under, beside, distance) < std::tie (other.under, other.beside, other.distance);
        }
    };
    std::optional<Choice> best;
    for (int column = candidates.getStart(); column < candidates.getEnd(); ++column)
    {
        const auto here = lineAt (column);
        const float middle = (here.getStart() + here.getEnd()) / 2.0f;
        if (middle <= before->getCentreX() + offset || middle >= after->getCentreX() + offset)
            continue;
        const float under = ink.inkOver ({ column, column + caretPixels }, rows);
        const float beside = ink.inkOver ({ column - 1, column }, rows)
                             + ink.inkOver ({ column + caretPixels, column + caretPixels + 1 }, rows);
        const Choice choice { column, under, beside, std::abs (column - preferred) };
        if (! best || choice < *best)
            best = choice;
    }
    return lineAt (best ? best->column : preferred);
}

void ThinCaret::setCaretPosition (const juce::Rectangle<int>& characterArea)
{
    // The base class keeps the blinking going and sets its own width.
    juce::CaretComponent::setCaretPosition (characterArea);
    const auto placement = placeInGap (characterArea);

    // Bounds are whole units; the line may start inside one (a scaled interface).
    constexpr float tolerance = 0.01f;
    const int left = (int) std::floor (placement.getStart() + tolerance);
    const int right = std::max (left + 1, (int) std::ceil (placement.getEnd() - tolerance));
    line = placement - (float) left;
    setBounds (characterArea.withX (left).withWidth (right - left));
    repaint();
}

void ThinCaret::paint (juce::Graphics& g)
{
    g.setColour (findColour (caretColourId, true));
    const auto drawn = getLocalBounds().toFloat().withLeft (line.getStart()).withRight (line.getEnd());
    g.fillRect (drawn.getIntersection (getLocalBounds().toFloat()));
}
