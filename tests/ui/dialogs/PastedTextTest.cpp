/*
 * Tests the function that cleans pasted text before it reaches a dialog field. It drops control
 * characters, turns tabs into blanks, reduces the different line breaks to one kind or to blanks,
 * and cuts the result to a maximum length. The limit applies to the characters that come out, not
 * to those that go in.
 */
#include <gtest/gtest.h>

#include "ui/dialogs/PastedText.h"

namespace
{
TEST (PastedText, StripsControlCharactersAndBoundsTheLength)
{
    struct Case { juce::String text; int maxChars; bool keepLineBreaks; juce::String expected; };
    // Two characters from the C1 control range, above ASCII. They have to be dropped just like the
    // ones below 0x20.
    const juce::String c1 = juce::String::charToString (0x85) + juce::String::charToString (0x9b);
    // Only the escape character itself is removed, so the "[31m" after it stays as plain text. A
    // limit of zero or less gives an empty string.
    const Case cases[] = {
        { "My Preset", 64, false, "My Preset" },
        { "", 64, false, "" },
        { "abc", 0, false, "" },
        { "abc", -1, true, "" },
        { "abcdef", 4, false, "abcd" },
        { "a\tb", 10, false, "a b" },
        { "one\r\ntwo\rthree\nfour", 64, true, "one\ntwo\nthree\nfour" },
        { "one\r\ntwo\rthree\nfour", 64, false, "one two three four" },
        { juce::String ("x") + juce::String::charToString (0x2028) + "y" + juce::String::charToString (0x2029), 64, true, "x\ny\n" },
        { juce::String ("a") + juce::String::charToString (0x1b) + "[31mb" + juce::String::charToString (0x7f) + "c", 64, false, "a[31mbc" },
        { "x" + c1 + "y", 64, false, "xy" },
        { juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f \xe2\x9c\x93"), 64, false, juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f \xe2\x9c\x93") },
        { juce::String::fromUTF8 ("\xc3\xa4\xc3\xb6\xc3\xbc"), 2, false, juce::String::fromUTF8 ("\xc3\xa4\xc3\xb6") }, // code points
        { "\x01\x02\x03" "abc", 2, false, "ab" },    // dropped characters do not count
        { "a\r\nb", 2, true, "a\n" },                 // a CR LF pair counts once
    };

    for (const auto& c : cases)
        EXPECT_EQ (TobDialog::sanitisePastedText (c.text, c.maxChars, c.keepLineBreaks), c.expected)
            << c.text.quoted() << " max " << c.maxChars;
}

TEST (PastedText, AHugeClipboardGivesOnlyTheBound)
{
    const auto huge = juce::String::repeatedString ("0123456789\n", 200000); // 2.2 M characters
    // Line breaks become blanks here and count towards the limit, so the result is exactly 4096
    // long.
    const auto out = TobDialog::sanitisePastedText (huge, 4096, false);
    EXPECT_EQ (out.length(), 4096);
    EXPECT_FALSE (out.containsChar ('\n'));
}
} // namespace
