/*
 * Converts the tracked parameters' 0..1 values to and from a compact binary record. Writers gather
 * values from the live parameters, a parameter tree or a plain list and pass them to one write
 * function. The three readers share the bounds-checked cursor but differ in how they treat bad
 * input: the lenient one keeps what it read so far, the strict one takes the whole blob or
 * nothing, and the display one keeps unknown IDs and can fall back to XML. Entries are matched by
 * ID, so their order in a blob does not matter to the readers.
 */
#include "state/BaselineBlob.h"

#include "state/SafeStateInput.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace BaselineBlob
{
namespace
{
constexpr int numTracked = ParamIds::numTracked;

float clamp01 (float v) noexcept { return juce::jlimit (0.0f, 1.0f, v); }

// Bounds-checked little-endian cursor over untrusted bytes.
class Reader
{
public:
    // Null data counts as size 0, so every read of a byte or more fails before the pointer is
    // used.
    Reader (const void* d, size_t s) noexcept : data (static_cast<const uint8_t*> (d)), size (d != nullptr ? s : 0) {}

    // Cannot wrap, because pos moves only after a bounds check and so never passes size.
    size_t remaining() const noexcept { return size - pos; }
    size_t position() const noexcept { return pos; }

    // Low byte first: bytes 0x34 0x12 give 0x1234. A failed read leaves both v and the position
    // unchanged, which callers rely on by presetting v.
    bool u16 (uint16_t& v) noexcept
    {
        if (remaining() < 2) return false;
        v = (uint16_t) (data[pos] | (data[pos + 1] << 8));
        pos += 2;
        return true;
    }

    bool u32 (uint32_t& v) noexcept
    {
        if (remaining() < 4) return false;
        // Each byte is widened to unsigned before the shift; as an int, a top byte of 0x80 or more
        // would be shifted into the sign bit.
        v = (uint32_t) data[pos] | ((uint32_t) data[pos + 1] << 8) | ((uint32_t) data[pos + 2] << 16) | ((uint32_t) data[pos + 3] << 24);
        pos += 4;
        return true;
    }

    bool f32 (float& v) noexcept
    {
        uint32_t bits = 0;
        if (! u32 (bits)) return false;
        std::memcpy (&v, &bits, sizeof (v));
        return true;
    }

    // Hands out a pointer into the caller's data, not a copy, so it lives only as long as that
    // data.
    const uint8_t* bytes (size_t n) noexcept
    {
        if (remaining() < n) return nullptr;
        auto* p = data + pos;
        pos += n;
        return p;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

// Tracked index of an ID given as raw bytes, compared without decoding them
// (the bytes may not be valid UTF-8).
int trackedIndexOf (const uint8_t* id, size_t length) noexcept
{
    if (length == 0 || id[0] == 0)
        return -1;
    for (int i = 0; i < numTracked; ++i)
    {
        const char* name = ParamIds::tracked[(size_t) i];
        // The length is compared first, so memcmp stays inside both strings even though the ID has
        // no terminating zero.
        if (std::strlen (name) == length && std::memcmp (name, id, length) == 0)
            return i;
    }
    return -1;
}

// The version is read only to step over it; readForDisplay compares it itself. A header cut short
// leaves count at 0 and is refused like an empty blob.
bool readHeader (Reader& r, uint16_t& count) noexcept
{
    uint32_t m = 0;
    uint16_t v = 0;
    const bool gotMagic = r.u32 (m);
    r.u16 (v);
    count = 0;
    r.u16 (count);
    return gotMagic && m == magic && count != 0;
}
} // namespace

juce::MemoryBlock write (const Values& values)
{
    juce::MemoryBlock blob;
    {
        // The stream trims the block to the bytes written when it is destroyed, so this scope must
        // end before the blob is returned.
        juce::MemoryOutputStream out (blob, false);
        out.writeInt ((int) magic);
        out.writeShort ((short) version);
        out.writeShort ((short) numTracked);
        for (int i = 0; i < numTracked; ++i)
        {
            const char* id = ParamIds::tracked[(size_t) i];
            const auto length = std::strlen (id);
            out.writeShort ((short) (uint16_t) (length & 0xffffu));
            out.write (id, length);
            uint32_t bits = 0;
            std::memcpy (&bits, &values[(size_t) i], sizeof (bits));
            out.writeInt ((int) bits);
        }
    }
    return blob;
}

juce::MemoryBlock writeFromList (const std::vector<float>& values)
{
    Values v {};
    for (size_t i = 0; i < v.size(); ++i)
    {
        // Infinity becomes 1, while NaN and minus infinity become 0; a finite 1.5 is clamped to 1.
        const float x = i < values.size() ? values[i] : 0.0f;
        // NaN would pass a plain clamp unchanged and then poison every comparison.
        v[i] = std::isfinite (x) ? clamp01 (x) : (x > 0.0f ? 1.0f : 0.0f);
    }
    return write (v);
}

void readLenient (const void* data, size_t size, Values& out) noexcept
{
    out.fill (0.0f);
    if (data == nullptr || size < 12)
        return;

    Reader r (data, size);
    uint16_t count = 0;
    if (! readHeader (r, count))
        return;

    for (;;)
    {
        uint16_t length = 0;
        // At the end of the data this read fails and length stays 0, which the next test treats as
        // the end.
        r.u16 (length);
        // The 4 is the float behind the ID: "Drive" has length 5 and needs 9 more bytes. Once this
        // holds, the two reads below cannot fail.
        if (length < 1 || length > maxIdBytes || r.remaining() < (size_t) length + 4)
            return;
        const auto* id = r.bytes (length);
        float value = 0.0f;
        r.f32 (value);
        if (! std::isfinite (value))
            return;
        const int index = trackedIndexOf (id, length);
        if (index >= 0)
            out[(size_t) index] = clamp01 (value);
        // readHeader refused a count of 0, so the decrement cannot wrap.
        if (--count == 0)
            return;
    }
}

bool readStrict (const void* data, size_t size, const Values& fallback, Values& out) noexcept
{
    out = fallback;
    if (data == nullptr || size < headerBytes)
        return false;

    Reader r (data, size);
    uint16_t count = 0;
    // Refuses counts the data cannot hold: a blob of 22 bytes has 14 after the header, room for at
    // most 2 entries of 7.
    if (! readHeader (r, count) || count > (size - headerBytes) / smallestEntryBytes)
        return false;

    // Filled separately so that out keeps the fallback on every early return; it is assigned only
    // at the end.
    Values values = fallback;
    std::array<bool, numTracked> seen {};
    bool recognised = false;

    for (int entry = 0; entry < count; ++entry)
    {
        uint16_t length = 0;
        if (! r.u16 (length) || length < 1 || length > maxIdBytes || r.remaining() < (size_t) length + 4)
            return false;
        const auto* id = r.bytes (length);
        float value = 0.0f;
        r.f32 (value);
        if (! std::isfinite (value))
            return false;

        const int index = trackedIndexOf (id, length);
        if (index < 0)
        {
            // Refuses a blob without a single tracked ID. Testing at an unknown last entry is
            // enough, since a known last entry sets recognised itself.
            if (entry == count - 1 && ! recognised)
                return false;
            continue;
        }

        const float v = clamp01 (value);
        // A repeated ID is accepted only with the same clamped value: 1.5 and 1.0 agree, 0.2 and
        // 0.3 do not. The seen flag is needed because values starts out holding the fallback,
        // which must not count as a first entry.
        if (seen[(size_t) index] && values[(size_t) index] != v)
            return false;
        seen[(size_t) index] = true;
        values[(size_t) index] = v;
        recognised = true;
    }

    // Bytes left over after the last entry make the blob malformed.
    if (r.position() != size)
        return false;

    out = values;
    return true;
}

std::map<juce::String, float> readForDisplay (const juce::MemoryBlock& blob)
{
    std::map<juce::String, float> map;
    if (blob.getSize() < headerBytes)
        return map;

    Reader r (blob.getData(), blob.getSize());
    uint32_t m = 0;
    uint16_t v = 0;
    const bool gotHeader = r.u32 (m) && r.u16 (v);
    if (gotHeader && m == magic && v == version)
    {
        uint16_t count = 0;
        // With the right magic and version the blob is never tried as XML, so a count of 0 gives
        // an empty map.
        if (! r.u16 (count) || count == 0)
            return map;
        for (int entry = 0; entry < count; ++entry)
        {
            uint16_t length = 0;
            // A cut-off entry ends the loop but keeps those before it. No maxIdBytes limit applies
            // here, unlike in the other two readers.
            if (r.remaining() < 2 || ! r.u16 (length) || length == 0 || r.remaining() < (size_t) length + 4)
                break;
            const auto* id = r.bytes (length);
            float value = 0.0f;
            r.f32 (value);
            // The ID ends at a zero byte. Invalid UTF-8 cannot name a parameter, and
            // decoding it could read past the entry, so such an entry is skipped.
            const auto* text = reinterpret_cast<const char*> (id);
            // An ID stored as "Mix", a zero byte and one more character has length 5 but is shown
            // as "Mix".
            const auto textLength = (int) (std::find (id, id + length, (uint8_t) 0) - id);
            if (! juce::CharPointer_UTF8::isValidString (text, textLength))
                continue;
            map[juce::String::fromUTF8 (text, textLength)] = value;
        }
        return map;
    }

    if (auto xml = SafeStateInput::xmlFromBinary (blob.getData(), blob.getSize()))
        extractParamValuesFromApvtsXml (*xml, map);
    return map;
}

void extractParamValuesFromApvtsXml (const juce::XmlElement& xml, std::map<juce::String, float>& out)
{
    if (xml.getTagName().equalsIgnoreCase ("PARAM") && xml.hasAttribute ("id"))
    {
        // Any non-finite number becomes 0, plus infinity included.
        const double value = xml.getDoubleAttribute ("value", 0.0);
        out[xml.getStringAttribute ("id")] = std::isfinite (value) ? (float) juce::jlimit (0.0, 1.0, value) : 0.0f;
    }
    // Children come after their parent and overwrite the map, so the last element with a given ID
    // wins.
    for (auto* child : xml.getChildIterator())
        extractParamValuesFromApvtsXml (*child, out);
}
} // namespace BaselineBlob

juce::MemoryBlock writeBaselineBlob (juce::AudioProcessorValueTreeState& parameterTree)
{
    BaselineBlob::Values values {};
    // getValue is already normalised; an ID without a parameter keeps the 0 from the
    // initialisation.
    for (int i = 0; i < ParamIds::numTracked; ++i)
        if (auto* p = parameterTree.getParameter (ParamIds::tracked[(size_t) i]))
            values[(size_t) i] = p->getValue();
    return BaselineBlob::write (values);
}

juce::MemoryBlock writeBaselineBlob (juce::AudioProcessorValueTreeState& parameterTree, const juce::ValueTree& tree)
{
    BaselineBlob::Values values {};
    for (int i = 0; i < ParamIds::numTracked; ++i)
    {
        const juce::String id (ParamIds::tracked[(size_t) i]);
        auto* p = parameterTree.getParameter (id);
        if (p == nullptr)
            continue;

        // The default is already normalised, whereas the tree stores values in the parameter's own
        // units, so only the latter goes through convertTo0to1.
        float normalised = p->getDefaultValue();
        const auto child = tree.getChildWithProperty ("id", id);
        if (child.isValid() && child.hasProperty ("value"))
            normalised = p->convertTo0to1 ((float) (double) child["value"]);

        // The round trip through the parameter, as a live value would make it.
        values[(size_t) i] = p->convertTo0to1 (p->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
    }
    return BaselineBlob::write (values);
}
