/*
 * Measures a line from its glyph positions and shortens one that is too wide. Outer blanks and a
 * protected ending are set aside first, then put back around each candidate while a binary search
 * finds the longest start that fits.
 */
#include "ui/kit/TextShortening.h"

float measureTextWidth (const juce::String& text, const juce::Font& font)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions (text, glyphs, offsets);
    // The offsets hold one entry more than the glyphs: the last is where the text ends.
    return glyphs.isEmpty() ? 0.0f : offsets[glyphs.size()];
}

juce::String shortenWithEllipsis (const juce::String& text, float width,
                                  const std::function<float (const juce::String&)>& measure,
                                  const juce::String& keptEnd)
{
    if (width <= 0.0f || measure (text) <= width)
        return text;

    static const juce::String ellipsis ("...");
    const bool lead = text.startsWithChar (' ');
    const bool trail = text.endsWithChar (' ');

    auto core = lead ? text.substring (1) : text;
    if (trail && core.length() > 1)
        core = core.dropLastCharacters (1);

    juce::String kept;
    if (keptEnd.isNotEmpty() && core.length() > keptEnd.length() && core.endsWith (keptEnd))
    {
        kept = keptEnd;
        core = core.dropLastCharacters (keptEnd.length());
    }

    const juce::String pre (lead ? " " : "");
    const juce::String post (trail ? " " : "");

    // Nothing can be cut further, so this result may still exceed the width.
    if (measure (pre + ellipsis + kept + post) > width)
        return pre + ellipsis + kept;

    auto candidate = [&] (int n) { return pre + core.substring (0, n).trimEnd() + ellipsis + kept + post; };

    // Zero characters are already known to fit. With 10 characters it tries 5, then 8 or 2.
    int lo = 0, hi = core.length(), best = 0;
    while (lo <= hi)
    {
        const int mid = (lo + hi) / 2;
        if (measure (candidate (mid)) <= width)
        {
            best = mid;
            lo = mid + 1;
        }
        else
        {
            hi = mid - 1;
        }
    }

    return candidate (best);
}
