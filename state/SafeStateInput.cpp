/*
 * Checks XML text for size, encoding, nesting and attribute limits before JUCE parses it, and
 * bounds the tree, base64 and integer conversions that can follow. Strings, files and binary
 * blocks all pass through isAcceptableXmlText, which validates the UTF-8 and then runs
 * XmlPreScanner; juce::parseXML gets only text that passed both. The parsed element then goes to
 * treeFromXml, which checks again what matters to a ValueTree. Failure comes back as a null
 * pointer, an invalid tree or false, and exceptions while parsing or decoding base64 end the same
 * way. Nothing is kept between calls.
 */
#include "state/SafeStateInput.h"

#include <cstring>
#include <limits>

namespace SafeStateInput
{
namespace
{
// Tighter than any state or preset we write, loose enough for hand-edited files.
constexpr int maxXmlElements = 2048;
// Also the size of XmlPreScanner's name table, so the count must be tested before a name is
// stored.
constexpr int maxAttributesPerElement = 64;

bool isXmlSpace (unsigned char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// ASCII only: a tag or attribute name with an accented letter makes the whole text unacceptable,
// though such letters are fine in text and values.
bool isNameChar (unsigned char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || c == '_' || c == '-' || c == ':' || c == '.';
}

bool isDigit (unsigned char c) noexcept { return c >= '0' && c <= '9'; }

// Returns -1 for anything that is not a hex digit, so callers can test the sign.
int hexValue (unsigned char c) noexcept
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only the text is lowered, so word must be given in lower case.
bool startsWithNoCase (const unsigned char* p, size_t available, const char* word) noexcept
{
    const auto len = std::strlen (word);
    if (available < len)
        return false;
    for (size_t i = 0; i < len; ++i)
        if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) p[i]) != (juce::juce_wchar) word[i])
            return false;
    return true;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8 (const unsigned char* p, size_t n) noexcept
{
    size_t i = 0;
    while (i < n)
    {
        const auto c = p[i];
        if (c < 0x80) { ++i; continue; }

        int extra = 0;
        uint32_t cp = 0, minimum = 0;
        // The lead byte gives the number of continuation bytes and the smallest code point that
        // needs that length. E2 82 AC yields 0x2, 0x82, then 0x20AC, which is above 0x800 and
        // accepted.
        if ((c & 0xe0) == 0xc0)      { extra = 1; cp = c & 0x1fu; minimum = 0x80; }
        else if ((c & 0xf0) == 0xe0) { extra = 2; cp = c & 0x0fu; minimum = 0x800; }
        else if ((c & 0xf8) == 0xf0) { extra = 3; cp = c & 0x07u; minimum = 0x10000; }
        else return false;

        // n - i includes the lead byte, so a three-byte sequence needs at least 3 bytes left; 2 is
        // cut short.
        if (n - i <= (size_t) extra)
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            const auto cc = p[i + (size_t) k];
            if ((cc & 0xc0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3fu);
        }
        // The minimum catches overlong forms: C0 AF decodes to 0x2F, below 0x80, and is refused.
        if (cp < minimum || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
            return false;
        i += (size_t) extra + 1;
    }
    return true;
}

// Scans the text with a strict subset of the grammar that JUCE's XmlDocument
// reads. Anything outside the subset rejects the whole text, so whatever JUCE
// parses afterwards has the structure measured here.
class XmlPreScanner
{
public:
    // Reads the text in place without copying, so the buffer must outlive the scanner.
    XmlPreScanner (const unsigned char* text, size_t length) noexcept : p (text), n (length) {}

    // Stops at the first NUL or at the end. Each branch moves pos past what it accepted, so the
    // loop advances on every turn or fails.
    bool run() noexcept
    {
        while (pos < n && p[pos] != 0)
        {
            const auto c = p[pos];
            if (c == '&')
            {
                if (! skipEntity())
                    return false;
            }
            else if (c == '<')
            {
                if (! markup())
                    return false;
            }
            else
            {
                ++pos;
            }
        }
        return true;
    }

private:
    const unsigned char* p;
    size_t n;
    size_t pos = 0;
    // Elements open at pos. Self-closing tags do not count here, but they do count in elements,
    // which only grows.
    int depth = 0;
    int elements = 0;

    struct NameSpan
    {
        size_t start, length;
    };
    // Refilled by each start tag; only entries below the current attribute count are valid. They
    // are offsets into the text, so no names are copied.
    NameSpan attributeNames[maxAttributesPerElement] {};

    size_t remaining() const noexcept { return n - pos; }

    // Searches from pos and moves it just behind the terminator. Without a match before the end or
    // a NUL, pos stays put and the caller rejects the text.
    bool skipPast (const char* terminator) noexcept
    {
        const auto len = std::strlen (terminator);
        for (size_t i = pos; i + len <= n && p[i] != 0; ++i)
        {
            if (std::memcmp (p + i, terminator, len) == 0)
            {
                pos = i + len;
                return true;
            }
        }
        return false;
    }

    // The entities JUCE reads by consuming exactly their own text.
    bool skipEntity() noexcept
    {
        const auto* e = p + pos + 1;
        const auto avail = remaining() - 1;
        // Case is ignored, so &AMP; passes like &amp;. The advance is the '&' plus the name with
        // its semicolon, 5 characters for &amp;.
        for (auto* named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            if (startsWithNoCase (e, avail, named))
            {
                pos += 1 + std::strlen (named);
                return true;
            }
        }

        // The shortest numeric form after the '&' is three characters, such as #1;.
        if (avail < 3 || e[0] != '#')
            return false;

        const bool hex = (e[1] == 'x' || e[1] == 'X');
        size_t i = hex ? 2 : 1;
        // Enough for the highest code point, 10FFFF in hex or 1114111 in decimal, and few enough
        // that code cannot overflow 32 bits. Leading zeros count as digits.
        const size_t maxDigits = hex ? 6 : 7;
        uint32_t code = 0;
        size_t digits = 0;
        while (i < avail && e[i] != ';')
        {
            const int v = hex ? hexValue (e[i]) : (isDigit (e[i]) ? e[i] - '0' : -1);
            if (v < 0 || ++digits > maxDigits)
                return false;
            code = code * (hex ? 16u : 10u) + (uint32_t) v;
            ++i;
        }
        if (i >= avail || digits == 0 || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        // i is the offset of the semicolon behind the '&'. For &#65; it is 3, so pos moves by 1 +
        // 3 + 1 = 5.
        pos += 1 + i + 1;
        return true;
    }

    bool markup() noexcept
    {
        const auto* m = p + pos;
        const auto avail = remaining();
        if (avail < 2)
            return false;

        if (m[1] == '?')
        {
            // Inside an element JUCE skips a processing instruction while looking
            // for the next tag, then rewinds to before it when text follows, and
            // loops for ever. Only the prolog may hold them.
            if (depth > 0)
                return false;
            pos += 2;
            return skipPast ("?>");
        }
        if (m[1] == '!')
        {
            if (avail >= 4 && m[2] == '-' && m[3] == '-')
            {
                // The search starts behind the opening dashes, so they cannot double as the start
                // of the closing ones.
                pos += 4;
                return skipPast ("-->");
            }
            if (avail >= 9 && std::memcmp (m + 2, "[CDATA[", 7) == 0)
            {
                pos += 9;
                return skipPast ("]]>");
            }
            return false; // DOCTYPE, ENTITY and every other declaration
        }
        if (m[1] == '/')
        {
            pos += 2;
            if (! skipPast (">"))
                return false;
            // Stops at 0: a stray closing tag must not push the depth negative and give later
            // elements extra nesting room.
            if (depth > 0)
                --depth;
            return true;
        }
        return startTag();
    }

    bool readName() noexcept
    {
        const auto start = pos;
        while (pos < n && isNameChar (p[pos]))
            ++pos;
        return pos > start;
    }

    void skipSpace() noexcept
    {
        while (pos < n && isXmlSpace (p[pos]))
            ++pos;
    }

    // Reads a tag up to its '>' or '/>', counting the element before its attributes. Returns false
    // at the first thing outside the accepted form, including text that ends inside the tag.
    bool startTag() noexcept
    {
        ++pos; // '<'
        if (! readName())
            return false;
        if (++elements > maxXmlElements)
            return false;

        for (int attributes = 0;; ++attributes)
        {
            skipSpace();
            if (pos >= n)
                return false;
            // A self-closing tag has no closing tag to lower the depth again, so it must not raise
            // it.
            if (p[pos] == '/' && pos + 1 < n && p[pos + 1] == '>')
            {
                pos += 2;
                return true;
            }
            if (p[pos] == '>')
            {
                ++pos;
                // An element at exactly maxXmlDepth is still accepted; one level deeper is not.
                return ++depth <= maxXmlDepth;
            }
            // Indices 0 to 63 fit the table, so a 65th attribute is refused here before it could
            // be written past the end.
            if (attributes >= maxAttributesPerElement)
                return false;

            const auto nameStart = pos;
            if (! readName())
                return false;
            const auto nameLength = pos - nameStart;
            // ValueTree::fromXml would decode these without any bound.
            if (nameLength >= 7 && std::memcmp (p + nameStart, "base64:", 7) == 0)
                return false;
            // A repeated attribute reads as its first copy but is written back
            // as its last, so the same text would mean two different things.
            for (int k = 0; k < attributes; ++k)
                if (attributeNames[k].length == nameLength && std::memcmp (p + attributeNames[k].start, p + nameStart, nameLength) == 0)
                    return false;
            attributeNames[attributes] = { nameStart, nameLength };
            skipSpace();
            if (pos >= n || p[pos] != '=')
                return false;
            ++pos;
            skipSpace();
            if (pos >= n || (p[pos] != '"' && p[pos] != '\''))
                return false;
            // Only the same quote character ends the value; the other kind is ordinary text inside
            // it. Entities follow the same rules as in element text.
            const auto quote = p[pos++];
            for (;;)
            {
                if (pos >= n || p[pos] == 0)
                    return false;
                if (p[pos] == quote)
                {
                    ++pos;
                    break;
                }
                if (p[pos] == '&')
                {
                    if (! skipEntity())
                        return false;
                }
                else
                {
                    ++pos;
                }
            }
        }
    }
};
} // namespace

// Text ends at the first NUL, so in 100 bytes with a NUL at offset 40 only the first 40 are
// checked. Callers that parse must cut at the same place. The size limit applies to the full byte
// count.
bool isAcceptableXmlText (const char* utf8, size_t numBytes)
{
    if (utf8 == nullptr || numBytes == 0 || numBytes > maxXmlTextBytes)
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*> (utf8);
    const auto* nul = static_cast<const unsigned char*> (std::memchr (bytes, 0, numBytes));
    const auto length = nul != nullptr ? (size_t) (nul - bytes) : numBytes;
    return isValidUtf8 (bytes, length) && XmlPreScanner (bytes, length).run();
}

bool isAcceptableXmlText (const juce::String& text)
{
    const auto numBytes = text.getNumBytesAsUTF8();
    return numBytes <= maxXmlTextBytes && isAcceptableXmlText (text.toRawUTF8(), numBytes);
}

std::unique_ptr<juce::XmlElement> parseBoundedXml (const juce::String& text)
{
    try
    {
        if (! isAcceptableXmlText (text))
            return {};
        return juce::parseXML (text);
    }
    catch (...)
    {
        return {};
    }
}

std::unique_ptr<juce::XmlElement> parseBoundedXmlFile (const juce::File& file)
{
    try
    {
        // The size is tested before loading to avoid reading a huge file, and again afterwards
        // because the file can change in between.
        if (! file.existsAsFile() || file.getSize() > maxPresetFileBytes)
            return {};
        juce::MemoryBlock data;
        if (! file.loadFileAsData (data) || data.getSize() > (size_t) maxPresetFileBytes)
            return {};

        auto* bytes = static_cast<const char*> (data.getData());
        auto size = data.getSize();
        // EF BB BF is the UTF-8 byte order mark; it is skipped before both the check and the
        // parse.
        if (size >= 3 && (unsigned char) bytes[0] == 0xef && (unsigned char) bytes[1] == 0xbb && (unsigned char) bytes[2] == 0xbf)
        {
            bytes += 3;
            size -= 3;
        }
        if (! isAcceptableXmlText (bytes, size))
            return {};
        // Same cut as in isAcceptableXmlText, so JUCE gets exactly the bytes that were scanned.
        const auto* nul = static_cast<const char*> (std::memchr (bytes, 0, size));
        const auto length = nul != nullptr ? (size_t) (nul - bytes) : size;
        return juce::parseXML (juce::String::fromUTF8 (bytes, (int) length));
    }
    catch (...)
    {
        return {};
    }
}

std::unique_ptr<juce::XmlElement> xmlFromBinary (const void* data, size_t numBytes)
{
    // Same header as AudioProcessor::copyXmlToBinary: magic, text length, text.
    constexpr uint32_t magicXmlNumber = 0x21324356;
    // The header takes 8 bytes, so anything usable is longer. This also keeps numBytes - 8 below
    // from wrapping.
    if (data == nullptr || numBytes <= 8)
        return {};

    try
    {
        const auto* bytes = static_cast<const char*> (data);
        if (juce::ByteOrder::littleEndianInt (bytes) != magicXmlNumber)
            return {};
        const auto declared = juce::ByteOrder::littleEndianInt (bytes + 4);
        // The declared length may be shorter than the data but not longer: a block of 108 bytes
        // allows up to 100 bytes of text, and 101 is refused.
        if (declared == 0 || declared > (uint32_t) std::numeric_limits<int>::max() || (size_t) declared > numBytes - 8)
            return {};

        const auto* text = bytes + 8;
        const auto* nul = static_cast<const char*> (std::memchr (text, 0, (size_t) declared));
        const auto length = nul != nullptr ? (size_t) (nul - text) : (size_t) declared;
        if (length == 0 || ! isAcceptableXmlText (text, length))
            return {};
        return juce::parseXML (juce::String::fromUTF8 (text, (int) length));
    }
    catch (...)
    {
        return {};
    }
}

// Reads the format of MemoryBlock::toBase64Encoding: the decimal byte count, a dot, then six bits
// per character. White space in the payload is skipped. out changes only on success.
bool decodeBase64Block (const juce::String& text, juce::MemoryBlock& out)
{
    static constexpr char alphabet[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    try
    {
        // The first dot ends the size. Later ones belong to the payload, where '.' is the digit
        // for zero.
        const auto dot = text.indexOfChar ('.');
        if (dot < 0)
            return false;

        const auto sizeText = text.substring (0, dot).trim();
        // Ten digits at most, so the conversion cannot overflow 64 bits before the limit is
        // tested.
        if (sizeText.isEmpty() || sizeText.length() > 10 || ! sizeText.containsOnly ("0123456789"))
            return false;
        const auto declared = (uint64_t) sizeText.getLargeIntValue();
        if (declared > maxDecodedBlockBytes)
            return false;

        const auto payload = text.substring (dot + 1);
        // Bits divided by six, rounded up: 3 bytes need (24 + 5) / 6 = 4 characters, 4 bytes need
        // (32 + 5) / 6 = 6.
        const auto expectedChars = (declared * 8 + 5) / 6;
        uint64_t chars = 0;
        for (auto ptr = payload.getCharPointer(); ! ptr.isEmpty();)
        {
            const auto c = ptr.getAndAdvance();
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                continue;
            if (c >= 128 || std::strchr (alphabet, (int) c) == nullptr)
                return false;
            if (++chars > expectedChars)
                return false;
        }
        if (chars != expectedChars)
            return false;

        // Allocated only after the first pass has found exactly the expected number of valid
        // characters, so a large declared size with a short payload costs no memory.
        juce::MemoryBlock decoded ((size_t) declared, true);
        size_t bit = 0;
        for (auto ptr = payload.getCharPointer(); ! ptr.isEmpty();)
        {
            const auto c = ptr.getAndAdvance();
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                continue;
            // The position in alphabet is the six-bit value. strchr cannot return null here
            // because the first pass checked every character.
            const auto value = (int) (std::strchr (alphabet, (int) c) - alphabet);
            decoded.setBitRange (bit, 6, value);
            bit += 6;
        }
        out.swapWith (decoded);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

// Repeats the tree-related rules of the scanner on a parsed element, since treeFromXml accepts
// elements from any source. Text elements are refused too. It recurses, so its stack use follows
// the nesting of the element.
bool hasUnsafeTreeContent (const juce::XmlElement& element)
{
    if (element.isTextElement())
        return true;
    const int numAttributes = element.getNumAttributes();
    if (numAttributes > maxAttributesPerElement)
        return true;
    for (int i = 0; i < numAttributes; ++i)
    {
        const auto name = element.getAttributeName (i);
        if (name.startsWith ("base64:"))
            return true;
        // The attribute limit above keeps this pairwise search small, at most 64 * 63 / 2 = 2016
        // comparisons per element.
        for (int k = 0; k < i; ++k)
            if (element.getAttributeName (k) == name)
                return true;
    }
    for (auto* child : element.getChildIterator())
        if (hasUnsafeTreeContent (*child))
            return true;
    return false;
}

// Returns an invalid tree on refusal, so callers have to test isValid before using the result.
juce::ValueTree treeFromXml (const juce::XmlElement& element)
{
    if (hasUnsafeTreeContent (element))
        return {};
    return juce::ValueTree::fromXml (element);
}

// Skips leading white space, takes one optional sign and reads digits up to the first other
// character, so "12abc" gives 12 and text without digits gives 0. Returns false only when the
// value leaves the 32-bit range, and out is then unchanged.
bool parseDecimalInt (const juce::String& text, juce::int64& out)
{
    auto ptr = text.getCharPointer();
    while (! ptr.isEmpty() && (*ptr == ' ' || *ptr == '\t' || *ptr == '\n' || *ptr == '\v' || *ptr == '\f' || *ptr == '\r'))
        ++ptr;

    bool negative = false;
    if (*ptr == '+' || *ptr == '-')
    {
        negative = (*ptr == '-');
        ++ptr;
    }

    juce::int64 value = 0;
    // The negative side reaches one further: -2147483648 is accepted, while 2147483648 without a
    // sign is refused.
    const juce::int64 limit = negative ? -(juce::int64) std::numeric_limits<int32_t>::min()
                                       : (juce::int64) std::numeric_limits<int32_t>::max();
    for (; *ptr >= '0' && *ptr <= '9'; ++ptr)
    {
        value = value * 10 + (juce::int64) (*ptr - '0');
        // Tested after every digit, so value stays far below the 64-bit limit however long the
        // text is.
        if (value > limit)
            return false;
    }
    out = negative ? -value : value;
    return true;
}
} // namespace SafeStateInput
