/*
 * Draws one browser row from its data and a small paint state, keeping nothing between calls. The
 * background is chosen first and filled as a rounded box; then the row's kind decides font, text
 * colour and glyph, which therefore lie on top. Sizes follow from the state's width and height,
 * with clamps at zero so that a tiny row gives empty text areas rather than negative ones.
 */
#include "ui/presets/PresetRowPainter.h"

#include "ui/kit/EmbeddedTypefaces.h"
#include "ui/kit/ThemePalette.h"
#include "ui/presets/PresetUiMetrics.h"
#include "ui/presets/PresetUiTexts.h"

namespace PresetRowColours
{
juce::Colour text() { return juce::Colours::white; }
juce::Colour dark() { return ThemePalette::colour (1); }
// 0xD9 is 217 of 255, about 85 percent opaque, so what lies behind the row shows through a little.
juce::Colour hover() { return ThemePalette::colour (15).withAlpha ((juce::uint8) 0xD9); }
} // namespace PresetRowColours

namespace
{
using namespace PresetUiMetrics;

// The current preset stays dark under the mouse, and being selected changes nothing on preset
// rows. Folders and separators fall to the default and get no background, hovered or not.
juce::Colour backgroundFor (const PresetBrowserRow& row, const PresetRowPaintState& s)
{
    const auto none = juce::Colours::transparentBlack;
    const auto hoverOrNone = s.hovered ? PresetRowColours::hover() : none;

    switch (row.kind)
    {
        case PresetBrowserRow::preset:
            return row.isCurrent ? PresetRowColours::dark() : hoverOrNone;
        case PresetBrowserRow::save:
            return s.selected ? PresetRowColours::dark() : hoverOrNone;
        case PresetBrowserRow::remove:
            // The dark background needs deleteEnabled: when disabled, the row's text has that same
            // dark colour and would vanish against it.
            return s.selected && s.deleteEnabled ? PresetRowColours::dark() : hoverOrNone;
        default:
            return none;
    }
}

void drawRowText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
{
    g.drawText (text, area, juce::Justification::centredLeft, true);
}

void drawFolderGlyph (juce::Graphics& g, int w2, int h, bool expanded)
{
    // For h = 28: s = 16, left = w2 - 8 and top = 6, so the glyph spans w2 - 8 to w2 + 8, partly
    // in the strip reserved at the right. Above h = 32 the size stays 20 and the glyph is centred
    // in the extra height.
    const float s = (float) juce::jmin (juce::jmax (h - 12, 0), folderGlyphMax);
    const float left = (float) (w2 - 10) + ((float) folderGlyphMax - s) / 2.0f;
    const float top = 6.0f + ((float) juce::jmax (h - 12, 0) - s) / 2.0f;
    const float r = juce::jmin (0.18f * s, 3.0f);
    const float tabY = top + 0.33f * s;

    // The outline ends at its starting point, so the stroke joins up without closing the path;
    // each curve takes the square corner as its control point.
    juce::Path p;
    p.startNewSubPath (left + r, tabY);
    p.lineTo (left + 0.1f * s, tabY);
    p.lineTo (left + 0.2f * s, top + 0.18f * s);
    p.lineTo (left + 0.65f * s, top + 0.18f * s);
    p.lineTo (left + 0.75f * s, tabY);
    p.lineTo (left + s - r, tabY);
    p.quadraticTo (left + s, tabY, left + s, tabY + r);
    p.lineTo (left + s, top + s - r);
    p.quadraticTo (left + s, top + s, left + s - r, top + s);
    p.lineTo (left + r, top + s);
    p.quadraticTo (left, top + s, left, top + s - r);
    p.lineTo (left, tabY + r);
    p.quadraticTo (left, tabY, left + r, tabY);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (expanded ? 0xE6 : 0x73)));
    g.strokePath (p, juce::PathStrokeType (folderGlyphStroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawTick (juce::Graphics& g, int t, int h)
{
    // For t = 16 and h = 28 the box is 12 by 16 at (12, 6), and the tick runs (13.8, 14.8), (16.8,
    // 18.8), (22.2, 9.2). Below t = 5 the box width is held at zero.
    const float bw = t >= 5 ? (float) (t - 4) : 0.0f;
    const float bh = (float) juce::jmax (h - 12, 0);
    juce::Path p;
    p.startNewSubPath (12.0f + 0.15f * bw, 6.0f + 0.55f * bh);
    p.lineTo (12.0f + 0.4f * bw, 6.0f + 0.8f * bh);
    p.lineTo (12.0f + 0.85f * bw, 6.0f + 0.2f * bh);
    g.setColour (PresetRowColours::text());
    g.strokePath (p, juce::PathStrokeType (tickStroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

void paintPresetRow (juce::Graphics& g, const PresetBrowserRow& row, const PresetRowPaintState& s)
{
    const int w = s.width, h = s.height;
    const int w2 = juce::jmax (w - rowRightReserve, 0);
    const int h2 = juce::jmax (h, 0);

    const auto background = backgroundFor (row, s);
    if (! background.isTransparent())
    {
        g.setColour (background);
        g.fillRoundedRectangle (4.0f, 2.0f, (float) juce::jmax (w - 8, 0), (float) juce::jmax (h - 4, 0), rowCornerRadius);
    }

    switch (row.kind)
    {
        case PresetBrowserRow::folder:
            g.setFont (makeMontserratBoldFont (folderFontHeight));
            g.setColour (PresetRowColours::text());
            // With w2 of 26 or more, the text starts at x = 10 and may reach w2 - 16, short of the
            // glyph's leftmost possible edge at w2 - 10.
            drawRowText (g, row.text, { rowTextX, 0, juce::jmax (w2 - 26, 0), h2 });
            drawFolderGlyph (g, w2, h, s.folderExpanded);
            break;

        case PresetBrowserRow::preset:
            g.setFont (makeMontserratFont (rowFontHeight));
            if (row.isCurrent)
            {
                // t cannot exceed w2, so the text width w2 - t below does not go negative.
                const int t = juce::jmin (w2, tickBox);
                drawTick (g, t, h);
                g.setColour (PresetRowColours::text());
                drawRowText (g, "  " + row.text, { t + rowTextX, 0, w2 - t, h2 });
            }
            else
            {
                g.setColour (PresetRowColours::text());
                drawRowText (g, "       " + row.text, { rowTextX, 0, w2, h2 });
            }
            break;

        case PresetBrowserRow::separator:
            g.setColour (juce::Colours::black);
            g.drawLine (8.0f, (float) (h / 2), (float) (w - 8), (float) (h / 2), 1.0f);
            break;

        case PresetBrowserRow::save:
            g.setFont (makeMontserratFont (rowFontHeight));
            g.setColour (PresetRowColours::text());
            drawRowText (g, PresetUiTexts::saveRow, { rowTextX, 0, w2, h2 });
            break;

        case PresetBrowserRow::remove:
            g.setFont (makeMontserratFont (rowFontHeight));
            g.setColour (s.deleteEnabled ? PresetRowColours::text() : PresetRowColours::dark());
            drawRowText (g, PresetUiTexts::deleteRow, { rowTextX, 0, w2, h2 });
            break;

        default:
            break;
    }
}
