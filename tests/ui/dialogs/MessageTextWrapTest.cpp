#include <gtest/gtest.h>

#include "ui/dialogs/MessageTextWrap.h"
#include "ui/kit/EmbeddedTypefaces.h"

namespace
{
// Every character one unit wide: widths are character counts.
float countChars (const juce::String& s) { return (float) s.length(); }

TEST (MessageTextWrap, BreaksOnlyWordsWiderThanTheLine)
{
    struct Case { const char* text; float width; const char* expected; };
    const Case cases[] = {
        { "", 5, "" },
        { "short words only", 5, "short words only" },              // each word fits exactly or less
        { "abcdefghijkl", 5, "abcde\nfghij\nkl" },
        { "abcdefghij", 5, "abcde\nfghij" },                         // no break after the last piece
        { "hi abcdefghijkl yo", 5, "hi abcde\nfghij\nkl yo" },
        { "line one\nabcdefg  end", 4, "line one\nabcd\nefg  end" }, // blanks and breaks kept
        { "abc", 0.5f, "a\nb\nc" },                                  // narrower than a character: one each
        { "abcdefgh", 0, "abcdefgh" },                               // no width: unchanged
        { "abcdefgh", -3, "abcdefgh" },
        { "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa9", 2, "\xc3\xa4\xc3\xb6\n\xc3\xbc\xc3\x9f\n\xc3\xa9" }, // code points, not bytes
    };

    for (const auto& c : cases)
        EXPECT_EQ (Tobrek::ui::breakOverlongWords (juce::String::fromUTF8 (c.text), c.width, countChars),
                   juce::String::fromUTF8 (c.expected))
            << "'" << c.text << "' at " << c.width;
}

TEST (MessageTextWrap, PiecesFitTheLineInARealFont)
{
    const auto font = makeMontserratFont (16.0f);
    auto measure = [&font] (const juce::String& s) { return font.getStringWidthFloat (s); };
    const juce::String word = juce::String::repeatedString ("Wm", 60);

    const auto broken = Tobrek::ui::breakOverlongWords (word, 438.0f, measure);
    juce::StringArray pieces;
    pieces.addTokens (broken, "\n", "");

    ASSERT_GT (pieces.size(), 1);
    EXPECT_EQ (pieces.joinIntoString (""), word);
    for (int i = 0; i < pieces.size(); ++i)
    {
        EXPECT_LE (measure (pieces[i]), 438.0f);
        if (i + 1 < pieces.size()) // every piece but the last is as long as fits
        {
            EXPECT_GT (measure (pieces[i] + pieces[i + 1].substring (0, 1)), 438.0f);
        }
    }
}
} // namespace
