/*
 * Copies text one character at a time, replacing or dropping control characters, until the output
 * is full or the text ends.
 */
#include "ui/dialogs/PastedText.h"

namespace TobDialog
{
juce::String sanitisePastedText (const juce::String& text, int maxChars, bool keepLineBreaks)
{
    if (maxChars <= 0 || text.isEmpty())
        return {};

    juce::String out;
    // UTF-8 takes at most 4 bytes per character, so the limit bounds the reservation too.
    out.preallocateBytes ((size_t) juce::jmin ((int) text.getNumBytesAsUTF8(), maxChars * 4) + 1);
    int count = 0;
    auto p = text.getCharPointer();

    auto add = [&] (juce::juce_wchar c) {
        out += juce::String::charToString (c);
        ++count;
    };

    // Dropped characters do not count towards the limit.
    while (count < maxChars)
    {
        const auto c = p.getAndAdvance();
        if (c == 0)
            break;

        const bool lineBreak = c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
        if (lineBreak)
        {
            // Consumes "\r\n" as a pair, so "a\r\nb" yields three characters, not four.
            if (c == '\r' && *p == '\n')
                ++p;
            add (keepLineBreaks ? juce::juce_wchar ('\n') : juce::juce_wchar (' '));
        }
        else if (c == '\t')
        {
            add (' ');
        }
        else if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
        {
            continue;
        }
        else
        {
            add (c);
        }
    }

    return out;
}
} // namespace TobDialog
