/*
 * Rebuilds a text run by run, alternating between blanks and words. Blanks are copied as they are,
 * while a word goes through appendBrokenWord, which cuts it greedily into the longest pieces that
 * the caller's measure function accepts.
 */
#include "ui/dialogs/MessageTextWrap.h"

namespace Tobrek::ui
{
namespace
{
void appendBrokenWord (juce::String& out, const juce::String& word, float lineWidth,
                       const std::function<float (const juce::String&)>& measure)
{
    if (measure (word) <= lineWidth)
    {
        out += word;
        return;
    }

    const int length = word.length();
    int start = 0;

    while (start < length)
    {
        int end = start + 1; // at least one character per piece
        // Each longer candidate is measured whole, because kerning can make a text's width differ
        // from the sum of its characters. With 10 units per character and a line of 35, "abcdefgh"
        // becomes "abc", "def" and "gh".
        while (end < length && measure (word.substring (start, end + 1)) <= lineWidth)
            ++end;

        out += word.substring (start, end);
        if (end < length)
            out += "\n";
        start = end;
    }
}
} // namespace

juce::String breakOverlongWords (const juce::String& text, float lineWidth,
                                 const std::function<float (const juce::String&)>& measure)
{
    if (lineWidth <= 0.0f || text.isEmpty() || measure == nullptr)
        return text;

    juce::String out;
    out.preallocateBytes (text.getNumBytesAsUTF8() + 16);

    auto p = text.getCharPointer();
    while (! p.isEmpty())
    {
        auto runStart = p;
        const bool blank = p.isWhitespace();
        while (! p.isEmpty() && p.isWhitespace() == blank)
            ++p;

        const juce::String run (runStart, p);
        if (blank)
            out += run;
        else
            appendBrokenWord (out, run, lineWidth, measure);
    }

    return out;
}
} // namespace Tobrek::ui
