/*
 * Tests the checks that outside data passes before JUCE parses or decodes it: XML text, binary
 * state blocks, Base64 text, decimal numbers, trees and preset files. Good input often comes from
 * JUCE's own writers, which shows that the strict rules still accept what the program saves. Bad
 * input is written by hand, close to one limit or rule at a time. A refusal shows up as false, a
 * null element or an invalid tree.
 */
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "state/SafeStateInput.h"

#include <cstring>

using namespace SafeStateInput;

namespace
{
// A depth of 3 gives three opening tags and then three closing ones, so the result is well formed
// and nesting is the only thing under test.
juce::String nested (int depth)
{
    return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
}

// The text must be valid XML, since the parsed pointer is dereferenced at once. JUCE's format is
// an 8-byte header, a marker and then the text length, followed by the text.
juce::MemoryBlock binaryOf (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    auto xml = juce::parseXML (xmlText);
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}
} // namespace

TEST (SafeXmlText, AcceptsOurOwnOutputAndRejectsDangerousText)
{
    struct Case { juce::String text; bool ok; };
    // The depth limit is inclusive: maxXmlDepth passes and one more fails. Numeric references must
    // name a real character, so zero, the surrogate D800 and anything past 10FFFF are refused.
    // Only the five predefined entities are known, and a repeated attribute name is refused. Space
    // may follow the name in a closing tag but may not precede it in an opening one.
    const Case cases[] = {
        { R"(<BRASHIVOREParams><PARAM id="Input" value="-3"/></BRASHIVOREParams>)", true },
        { R"(<?xml version="1.0" encoding="UTF-8"?><!-- c --><a x='1' y = "2"><![CDATA[<b>]]></a>)", true },
        { R"(<a t="&lt;&gt;&amp;&quot;&apos;&#60;&#x3C;&#X3c;"/>)", true },
        { nested (maxXmlDepth), true },
        { nested (maxXmlDepth + 1), false },
        { R"(<!DOCTYPE a [<!ENTITY e "x">]><a>&e;</a>)", false },
        { R"(<a><!ENTITY e "x"></a>)", false },
        { R"(<!doctype a><a/>)", false },
        { R"(<a>&e;</a>)", false },
        { R"(<a>&#0;</a>)", false },
        { R"(<a>&#x110000;</a>)", false },
        { R"(<a>&#xD800;</a>)", false },
        { R"(<a>&#;</a>)", false },
        { R"(<a x="1" base64:value="2000000000.AAAA"/>)", false },
        { R"(<a id="Drive" value="45" id="MidVolume"/>)", false },
        { R"(<a x="unterminated/>)", false },
        { R"(<a x=1/>)", false },
        { R"(< a/>)", false },
        // JUCE skips from '&' to the next ';', past the quote the scan would stop at.
        { R"(<r><a x="&" y='z;"<b><b>'/></r>)", false },
        // An illegal character ends JUCE's tag early and the rest is read as content.
        { R"(<r><a " <b><b> "/></r>)", false },
        { R"(<a></a  >)", true },
        // JUCE's parser never returns from this one.
        { "<a><?pi x?>\x1atext</a>", false },
        { "<?xml version=\"1.0\"?><?other?><a/>", true },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isAcceptableXmlText (c.text), c.ok) << c.text;

    // JUCE's writer escapes everything it writes in a way the scan accepts.
    juce::XmlElement element ("ROOT");
    // JUCE writes the \x01 as a numeric reference, so the scan has to let that one through
    // although it refuses &#0;.
    element.setAttribute ("tricky", "q\"uote <tag> & amp ' apos \t tab \n newline \x01 ctrl \xc3\xa9");
    element.createNewChildElement ("CHILD")->addTextElement ("text & <more> \"quotes\"");
    EXPECT_TRUE (isAcceptableXmlText (element.toString()));
    EXPECT_TRUE (parseBoundedXml (element.toString()) != nullptr);
}

TEST (SafeXmlText, BoundsSizeElementsAndEncoding)
{
    // The spaces alone reach the limit and the tags add 7 bytes. The content is otherwise
    // acceptable, so only the size can cause the refusal.
    EXPECT_FALSE (isAcceptableXmlText ("<a>" + juce::String::repeatedString (" ", (int) maxXmlTextBytes) + "</a>"));
    // With the root included, 5001 elements are too many while 501 in the next line are fine, so
    // the limit lies somewhere between them.
    EXPECT_FALSE (isAcceptableXmlText ("<r>" + juce::String::repeatedString ("<a/>", 5000) + "</r>"));
    EXPECT_TRUE (isAcceptableXmlText ("<r>" + juce::String::repeatedString ("<a/>", 500) + "</r>"));

    // The byte c3 announces a two-byte character, but a quote follows in place of the second byte.
    // The array has no terminating zero, so its exact size is passed.
    const char invalidUtf8[] = { '<', 'a', ' ', 'x', '=', '"', (char) 0xc3, '"', '/', '>' };
    EXPECT_FALSE (isAcceptableXmlText (invalidUtf8, sizeof (invalidUtf8)));
    // The bytes c0 bc are an overlong spelling of '<' (3c). A lenient decoder would see a tag
    // start here that a byte-by-byte scan misses.
    const char overlong[] = { '<', 'a', '>', (char) 0xc0, (char) 0xbc, '<', '/', 'a', '>' };
    EXPECT_FALSE (isAcceptableXmlText (overlong, sizeof (overlong)));

    // A hundred thousand levels would overflow JUCE's recursive parser.
    EXPECT_EQ (parseBoundedXml (nested (100000)), nullptr);
}

TEST (SafeXmlBinary, HeaderAndLengthAreChecked)
{
    const auto good = binaryOf (R"(<BRASHIVOREParams><PARAM id="Input" value="1"/></BRASHIVOREParams>)");
    ASSERT_NE (xmlFromBinary (good.getData(), good.getSize()), nullptr);

    // Overwrites only bytes 4 to 7, the length field, lowest byte first. The marker and text stay
    // intact, so each case turns on the length alone: 0x80000000 is stored as 00 00 00 80.
    auto withLength = [&] (uint32_t length)
    {
        auto copy = good;
        uint8_t bytes[4] = { (uint8_t) length, (uint8_t) (length >> 8), (uint8_t) (length >> 16), (uint8_t) (length >> 24) };
        copy.copyFrom (bytes, 4, 4);
        return copy;
    };

    const juce::String text (R"(<BRASHIVOREParams/>)");
    auto padded = good;
    // The length field still describes the original text, so the extra bytes lie outside it and
    // must be ignored.
    padded.append ("\0\0\0\0", 4);

    struct Case { const char* name; juce::MemoryBlock block; bool ok; };
    // The text starts after the 8-byte header, so a length equal to the whole block claims 8 bytes
    // more than there are. The value 2^31 would turn negative in a signed 32-bit integer. A length
    // of 10 lies within the block but ends inside the opening markup, which cannot parse.
    const Case cases[] = {
        { "written by JUCE", good, true },
        { "padding after the text", padded, true },
        { "plain XML text", juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), false },
        { "length 0", withLength (0), false },
        { "length beyond the block", withLength ((uint32_t) good.getSize()), false },
        { "length 2^31", withLength (0x80000000u), false },
        { "length 0xffffffff", withLength (0xffffffffu), false },
        { "shorter length cuts the text", withLength (10), false },
        { "header only", juce::MemoryBlock (good.getData(), 8), false },
        { "empty", juce::MemoryBlock(), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (xmlFromBinary (c.block.getData(), c.block.getSize()) != nullptr, c.ok) << c.name;
}

TEST (SafeBase64, DeclaredSizeMustMatchThePayload)
{
    struct Case { juce::String text; bool ok; size_t size; };
    // The number before the dot is the decoded size in bytes, and each character carries 6 bits.
    // Three bytes are 24 bits, so exactly four characters must follow: three or five are refused.
    // Whitespace is skipped, but a sign, a missing count or a foreign character is not accepted.
    const Case cases[] = {
        { "0.", true, 0 },
        { "3.AAAA", true, 3 },
        { " 3 .AA\nAA ", true, 3 },
        { "3.AAA", false, 0 },
        { "3.AAAAA", false, 0 },
        { "3.AA,A", false, 0 },
        { "3.AA%A", false, 0 },
        { "-1.", false, 0 },
        { "-1.AAAA", false, 0 },
        { "2000000000.", false, 0 },
        { "2000000000.AAAA", false, 0 },
        { "99999999999.AAAA", false, 0 },
        { "+3.AAAA", false, 0 },
        { "AAAA", false, 0 },
        { ".AAAA", false, 0 },
        { "", false, 0 },
    };
    for (const auto& c : cases)
    {
        // Nine bytes of known content show that a failed decode leaves the caller's block exactly
        // as it was.
        juce::MemoryBlock out ("untouched", 9);
        EXPECT_EQ (decodeBase64Block (c.text, out), c.ok) << c.text;
        const auto expected = c.ok ? c.size : (size_t) 9;
        EXPECT_EQ (out.getSize(), expected) << c.text;
        if (! c.ok)
        {
            EXPECT_EQ (out, juce::MemoryBlock ("untouched", 9)) << c.text;
        }
    }

    // Whatever JUCE's encoder writes decodes to the same bytes.
    juce::Random random (7);
    // Sizes 0 to 69 cover each remainder after division by 3, so the last character is sometimes
    // only partly used: one byte is 8 bits and needs two characters. The fixed seed makes a
    // failure repeatable.
    for (size_t size = 0; size < 70; ++size)
    {
        juce::MemoryBlock block (size);
        random.fillBitsRandomly (block.getData(), size);
        juce::MemoryBlock decoded;
        ASSERT_TRUE (decodeBase64Block (block.toBase64Encoding(), decoded)) << size;
        // MemoryBlock's own comparison hands a null pointer to memcmp when empty.
        ASSERT_EQ (decoded.getSize(), size);
        EXPECT_TRUE (size == 0 || std::memcmp (decoded.getData(), block.getData(), size) == 0) << size;
    }
}

TEST (SafeDecimal, CLibraryRulesWithOverflowCheck)
{
    struct Case { const char* text; bool ok; juce::int64 value; };
    // Reading stops at the first character that is not a digit, so "+7x" is 7, and no digits at
    // all is a success with 0. Only leaving the 32-bit range fails, and that range reaches one
    // further below zero than above. Leading zeros do not count as overflow, however many there
    // are.
    const Case cases[] = {
        { "12", true, 12 },           { "  -5", true, -5 },          { "+7x", true, 7 },
        { "abc", true, 0 },           { "", true, 0 },               { "2147483647", true, 2147483647 },
        { "2147483648", false, 0 },   { "-2147483648", true, -2147483648LL },
        { "-2147483649", false, 0 },  { "99999999999999999999", false, 0 },
        { "000000000000000000000000000000012", true, 12 },
    };
    for (const auto& c : cases)
    {
        // Starting from -1 proves that rows expecting 0, such as "abc", really have 0 written.
        juce::int64 out = -1;
        EXPECT_EQ (parseDecimalInt (c.text, out), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ (out, c.value) << c.text;
        }
    }
}

TEST (SafeTree, UnsafeContentGivesNoTree)
{
    // Parsing this is harmless because the attribute is still plain text; the declared size would
    // matter only once a ValueTree decodes it. The element must therefore be refused before that
    // conversion.
    auto withBase64 = juce::parseXML (R"(<T><C base64:value="2000000000.AAAA"/></T>)");
    ASSERT_NE (withBase64, nullptr);
    EXPECT_TRUE (hasUnsafeTreeContent (*withBase64));
    EXPECT_FALSE (treeFromXml (*withBase64).isValid());

    // A ValueTree has properties and children but no place for text, so such an element gives no
    // tree instead of losing its content silently.
    auto withText = juce::parseXML (R"(<T><C>hello</C></T>)");
    EXPECT_FALSE (treeFromXml (*withText).isValid());

    auto plain = juce::parseXML (R"(<T a="1"><C b="2"/></T>)");
    const auto tree = treeFromXml (*plain);
    ASSERT_TRUE (tree.isValid());
    // Attributes arrive in the tree as strings, so the comparison is with "2" and not a number.
    EXPECT_EQ (tree.getChild (0)["b"].toString(), "2");
}

TEST (SafeXmlFile, SizeIsBoundedBeforeReading)
{
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("safexml", "");
    ASSERT_TRUE (dir.createDirectory());
    const auto small = dir.getChildFile ("small.tob");
    ASSERT_TRUE (small.replaceWithText (R"(<BRASHIVOREParams><PARAM id="Input" value="1"/></BRASHIVOREParams>)"));
    EXPECT_NE (parseBoundedXmlFile (small), nullptr);

    const auto big = dir.getChildFile ("big.tob");
    // The letters alone fill maxPresetFileBytes, and the tags push the file 7 bytes past it.
    ASSERT_TRUE (big.replaceWithText ("<a>" + juce::String::repeatedString ("x", (int) maxPresetFileBytes) + "</a>"));
    EXPECT_EQ (parseBoundedXmlFile (big), nullptr);
    // A missing file gives null just like an oversized one, so callers have one failure to handle.
    EXPECT_EQ (parseBoundedXmlFile (dir.getChildFile ("missing.tob")), nullptr);
    dir.deleteRecursively();
}
