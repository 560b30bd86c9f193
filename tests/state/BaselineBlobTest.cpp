/*
 * Checks the binary form of a set of parameter values: the exact bytes written, and how three
 * readers treat damaged input. BlobBuilder puts blobs together without using the writer under
 * test, so it can also produce malformed ones. Each such blob goes through the lenient reader,
 * which keeps what it could read and zeroes the rest, the strict reader, which yields the caller's
 * fallback when it refuses, and the display reader, which returns IDs with unclamped values. A
 * further test repeats this for each shortened length of the default blob, and the last one feeds
 * the display reader an XML tree instead.
 */
#include <gtest/gtest.h>

#include "engine/BrashivoreAudioProcessor.h"
#include "state/BaselineBlob.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using BaselineBlob::Values;

namespace
{
constexpr float nanValue = std::numeric_limits<float>::quiet_NaN();
constexpr float infValue = std::numeric_limits<float>::infinity();

// Normalised defaults in tracked order: Input 0 dB, Ceiling 0 dB, Output 0 dB,
// Drive 0, ClipMode Hard, Oversampling ZERO, Stereo, Pre, Safe, Mid 0 dB,
// Side 0 dB, HPF off, LPF off, Bypass off.
const Values defaults { 0.5f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.0f, 1.0f, 0.0f };

// Kept as literal bytes so that a change to the layout, the tracked order or the defaults shows
// up, even when writer and readers change together and still agree with each other.
const char* const goldenDefaultBlobHex =
    "3142525401000e000500496e7075740000003f07004365696c696e670000803f"
    "06004f75747075740000003f05004472697665000000000800436c69704d6f64"
    "65000000000c004f76657273616d706c696e670000000008004475616c4d6f6e"
    "6f000000000a004d53506f7374436c6970000000000f00536166654c696d6974"
    "65724d6f64650000003f09004d6964566f6c756d650000003f0a005369646556"
    "6f6c756d650000003f09004f75747075744850460000000009004f7574707574"
    "4c50460000803f060042797061737300000000";

// Returns -1 for an ID that is not tracked. The callers below cast the result to size_t without
// checking it, so they must pass tracked IDs only.
int indexOf (const std::string& id)
{
    for (int i = 0; i < ParamIds::numTracked; ++i)
        if (id == ParamIds::tracked[(size_t) i])
            return i;
    return -1;
}

// Each call appends to block and returns the builder, so calls chain in byte order. Nothing is
// validated: the header count need not match the entries that follow, which is how the malformed
// cases are made.
struct BlobBuilder
{
    juce::MemoryBlock block;

    // Low byte first whatever the machine's byte order: a count of 14 becomes 0E 00.
    BlobBuilder& u16 (uint16_t v) { uint8_t b[2] = { (uint8_t) v, (uint8_t) (v >> 8) }; block.append (b, 2); return *this; }
    BlobBuilder& u32 (uint32_t v) { for (int i = 0; i < 4; ++i) { auto b = (uint8_t) (v >> (8 * i)); block.append (&b, 1); } return *this; }
    BlobBuilder& header (uint16_t version, uint16_t count, uint32_t magic = BaselineBlob::magic) { return u32 (magic).u16 (version).u16 (count); }
    // Copies the bit pattern rather than converting the number, so NaN, infinity and out-of-range
    // values reach the blob unchanged.
    BlobBuilder& f32 (float v) { uint32_t bits; std::memcpy (&bits, &v, 4); return u32 (bits); }
    // An entry is a two-byte length, the ID without a terminator, then four value bytes. "Input"
    // therefore takes 2 + 5 + 4 = 11 bytes.
    BlobBuilder& entry (const std::string& id, float v) { u16 ((uint16_t) id.size()); block.append (id.data(), id.size()); return f32 (v); }
    BlobBuilder& defaultEntries() { for (int i = 0; i < ParamIds::numTracked; ++i) entry (ParamIds::tracked[(size_t) i], defaults[(size_t) i]); return *this; }
    BlobBuilder& raw (std::initializer_list<uint8_t> bytes) { for (auto b : bytes) block.append (&b, 1); return *this; }
};

// Works on its own copy of base, so shared constants such as defaults and fallback stay untouched.
// Entries not named in changes keep the base value.
Values with (Values base, std::initializer_list<std::pair<const char*, float>> changes)
{
    for (auto& [id, v] : changes)
        base[(size_t) indexOf (id)] = v;
    return base;
}

Values zeros() { return {}; }

using DisplayMap = std::map<juce::String, float>;

DisplayMap defaultMap()
{
    DisplayMap m;
    for (int i = 0; i < ParamIds::numTracked; ++i)
        m[ParamIds::tracked[(size_t) i]] = defaults[(size_t) i];
    return m;
}

// NaN never equals itself, so a plain comparison would fail where a NaN is the expected result, as
// in the display map of the NaN case.
bool sameFloat (float a, float b) { return (std::isnan (a) && std::isnan (b)) || a == b; }

void expectValues (const Values& actual, const Values& expected, const std::string& what)
{
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_TRUE (sameFloat (actual[i], expected[i])) << what << " entry " << ParamIds::tracked[i] << ": " << actual[i] << " vs " << expected[i];
}

// Equal sizes plus each expected ID being found means that there are no extra IDs either. The
// ASSERT leaves only this helper, so the calling test carries on with its next check.
void expectMap (const DisplayMap& actual, const DisplayMap& expected, const std::string& what)
{
    EXPECT_EQ (actual.size(), expected.size()) << what;
    for (auto& [id, v] : expected)
    {
        auto it = actual.find (id);
        ASSERT_NE (it, actual.end()) << what << " missing " << id;
        EXPECT_TRUE (sameFloat (it->second, v)) << what << " " << id << ": " << it->second << " vs " << v;
    }
}

// 0.25 appears neither in defaults nor in zeros(), so a value taken from the fallback cannot be
// mistaken for either of them.
const Values fallback = [] { Values v; v.fill (0.25f); return v; }();
} // namespace

TEST (BaselineBlobFormat, DefaultBlobIsTheGolden211Bytes)
{
    BrashivoreAudioProcessor processor;
    const auto blob = writeBaselineBlob (processor.getValueTreeState());
    juce::MemoryBlock golden;
    golden.loadFromHexString (goldenDefaultBlobHex);
    ASSERT_EQ (golden.getSize(), 211u);
    EXPECT_EQ (blob.getSize(), 211u);
    EXPECT_EQ (blob, golden);
    // The list of defaults above must give the same bytes as a fresh processor, which ties the two
    // together for the tests that use only the list.
    EXPECT_EQ (BaselineBlob::write (defaults), golden);
}

TEST (BaselineBlobFormat, ListWriterClampsAndPads)
{
    // Five values go in and 14 entries come out. 1.5 and infinity become 1, -0.2 and NaN become 0,
    // 0.3 stays, and the nine missing entries are written as 0.
    const auto blob = BaselineBlob::writeFromList ({ 1.5f, -0.2f, nanValue, infValue, 0.3f });
    EXPECT_EQ (blob.getSize(), 211u);
    Values read {};
    // Since the blob holds all the tracked entries, none of the 0.25 values from fallback should
    // show in the result.
    ASSERT_TRUE (BaselineBlob::readStrict (blob.getData(), blob.getSize(), fallback, read));
    expectValues (read, with (zeros(), { { "Input", 1.0f }, { "Ceiling", 0.0f }, { "Output", 0.0f }, { "Drive", 1.0f }, { "ClipMode", 0.3f } }), "list");
}

TEST (BaselineBlobReaders, CraftedBlobs)
{
    const std::string id64 (64, 'X');
    struct Case
    {
        const char* name;
        juce::MemoryBlock blob;
        // IDs the reader did not reach or did not find are expected as 0, not as their defaults.
        Values lenient;
        bool strictAccepts;
        Values strict; // when accepted; otherwise the fallback is expected
        // Holds values as stored: 1.5 stays 1.5, unknown IDs are listed, and the later of two
        // duplicates wins.
        DisplayMap display;
    };

    // The readers part ways on the same bytes. With Input 0.3, Drive NaN, Output 0.6, the lenient
    // one stops at Drive and leaves Output at 0, the strict one refuses the blob, and the display
    // one lists all three. Duplicates are compared after clamping: 1.5 and 2.0 both become 1 and
    // are accepted, while 0.3 and 0.6 conflict.
    const Case cases[] = {
        { "written defaults", BaselineBlob::write (defaults), defaults, true, defaults, defaultMap() },
        { "version 2", BlobBuilder().header (2, 14).defaultEntries().block, defaults, true, defaults, {} },
        { "length 64 after Input", BlobBuilder().header (1, 2).entry ("Input", 0.3f).entry (id64, 0.7f).block,
          with (zeros(), { { "Input", 0.3f } }), false, {}, { { "Input", 0.3f }, { juce::String (id64), 0.7f } } },
        { "1.5 and -0.2", BlobBuilder().header (1, 2).entry ("Input", 1.5f).entry ("Drive", -0.2f).block,
          with (zeros(), { { "Input", 1.0f } }), true, with (fallback, { { "Input", 1.0f }, { "Drive", 0.0f } }),
          { { "Input", 1.5f }, { "Drive", -0.2f } } },
        { "NaN stops or rejects", BlobBuilder().header (1, 3).entry ("Input", 0.3f).entry ("Drive", nanValue).entry ("Output", 0.6f).block,
          with (zeros(), { { "Input", 0.3f } }), false, {}, { { "Input", 0.3f }, { "Drive", nanValue }, { "Output", 0.6f } } },
        { "infinity", BlobBuilder().header (1, 2).entry ("Drive", infValue).entry ("Input", 0.3f).block,
          zeros(), false, {}, { { "Drive", infValue }, { "Input", 0.3f } } },
        { "unknown IDs only", BlobBuilder().header (1, 1).entry ("Clipper", 0.4f).block, zeros(), false, {}, { { "Clipper", 0.4f } } },
        { "unknown after a tracked ID", BlobBuilder().header (1, 2).entry ("Input", 0.3f).entry ("Clipper", 0.4f).block,
          with (zeros(), { { "Input", 0.3f } }), true, with (fallback, { { "Input", 0.3f } }), { { "Input", 0.3f }, { "Clipper", 0.4f } } },
        { "duplicate, same value", BlobBuilder().header (1, 2).entry ("Input", 0.3f).entry ("Input", 0.3f).block,
          with (zeros(), { { "Input", 0.3f } }), true, with (fallback, { { "Input", 0.3f } }), { { "Input", 0.3f } } },
        { "duplicate, different values", BlobBuilder().header (1, 2).entry ("Input", 0.3f).entry ("Input", 0.6f).block,
          with (zeros(), { { "Input", 0.6f } }), false, {}, { { "Input", 0.6f } } },
        { "duplicate, equal once clamped", BlobBuilder().header (1, 2).entry ("Input", 1.5f).entry ("Input", 2.0f).block,
          with (zeros(), { { "Input", 1.0f } }), true, with (fallback, { { "Input", 1.0f } }), { { "Input", 2.0f } } },
        { "15 entries under a count of 14", BlobBuilder().header (1, 14).defaultEntries().entry ("Drive", 0.9f).block,
          defaults, false, {}, defaultMap() },
        { "trailing bytes", BlobBuilder().header (1, 14).defaultEntries().raw ({ 0, 0 }).block, defaults, false, {}, defaultMap() },
        { "count 0", BlobBuilder().header (1, 0).defaultEntries().block, zeros(), false, {}, {} },
        { "count above what fits", BlobBuilder().header (1, 30).defaultEntries().block, defaults, false, {}, defaultMap() },
        { "bad magic", BlobBuilder().header (1, 14, 0x54524232).defaultEntries().block, zeros(), false, {}, {} },
        { "zero-length entry", BlobBuilder().header (1, 2).entry ("Input", 0.3f).u16 (0).f32 (0.5f).block,
          with (zeros(), { { "Input", 0.3f } }), false, {}, { { "Input", 0.3f } } },
        { "ID starting with a zero byte", BlobBuilder().header (1, 2).entry (std::string ("\0nput", 5), 0.3f).entry ("Drive", 0.5f).block,
          with (zeros(), { { "Drive", 0.5f } }), true, with (fallback, { { "Drive", 0.5f } }), { { "", 0.3f }, { "Drive", 0.5f } } },
        { "invalid UTF-8 ID", BlobBuilder().header (1, 2).entry ("\xf0\x80", 0.3f).entry ("Drive", 0.5f).block,
          with (zeros(), { { "Drive", 0.5f } }), true, with (fallback, { { "Drive", 0.5f } }), { { "Drive", 0.5f } } },
        { "empty", juce::MemoryBlock(), zeros(), false, {}, {} },
    };

    for (const auto& c : cases)
    {
        Values lenient {};
        // No case expects -1, so an entry the reader failed to overwrite would show up, even for
        // the empty blob.
        lenient.fill (-1.0f);
        BaselineBlob::readLenient (c.blob.getData(), c.blob.getSize(), lenient);
        expectValues (lenient, c.lenient, std::string ("lenient: ") + c.name);

        Values strict {};
        EXPECT_EQ (BaselineBlob::readStrict (c.blob.getData(), c.blob.getSize(), fallback, strict), c.strictAccepts) << c.name;
        // A refusal must still fill the output with the fallback; the zeros it started with would
        // fail here. An accepted blob keeps 0.25 for the IDs it lacks.
        expectValues (strict, c.strictAccepts ? c.strict : fallback, std::string ("strict: ") + c.name);

        expectMap (BaselineBlob::readForDisplay (c.blob), c.display, std::string ("display: ") + c.name);
    }
}

TEST (BaselineBlobReaders, EveryTruncationOfTheDefaultBlob)
{
    const auto full = BaselineBlob::write (defaults);
    // End offset of each entry in the written blob.
    std::vector<size_t> entryEnds;
    size_t offset = BaselineBlob::headerBytes;
    // Adds up length field, ID and value: after the 8 header bytes, Input ends at 8 + 11 = 19.
    for (auto* id : ParamIds::tracked)
        entryEnds.push_back (offset += 2 + std::strlen (id) + 4);
    // Confirms the computed offsets against the real blob before the loop relies on them.
    ASSERT_EQ (entryEnds.back(), full.getSize());

    // Stops one byte short of the full size, because the complete blob is valid and the strict
    // reader would accept it.
    for (size_t length = 0; length < full.getSize(); ++length)
    {
        const juce::MemoryBlock cut (full.getData(), length);
        Values expected {};
        DisplayMap expectedMap;
        for (size_t i = 0; i < entryEnds.size(); ++i)
        {
            // An entry counts only when its last byte is present: a length of 18 gives nothing, 19
            // gives Input alone.
            if (entryEnds[i] <= length)
            {
                if (length >= 12)
                    expected[i] = defaults[i];
                expectedMap[ParamIds::tracked[i]] = defaults[i];
            }
        }

        Values lenient {};
        BaselineBlob::readLenient (cut.getData(), cut.getSize(), lenient);
        expectValues (lenient, expected, "lenient, length " + std::to_string (length));

        Values strict {};
        // Even a cut exactly between two entries is refused, as the header still announces 14.
        EXPECT_FALSE (BaselineBlob::readStrict (cut.getData(), cut.getSize(), fallback, strict)) << length;
        expectValues (strict, fallback, "strict, length " + std::to_string (length));

        expectMap (BaselineBlob::readForDisplay (cut), expectedMap, "display, length " + std::to_string (length));
    }
}

TEST (BaselineBlobReaders, DisplayReaderFallsBackToAnXmlTree)
{
    juce::MemoryBlock block;
    auto xml = juce::parseXML (R"(<BRASHIVOREParams><PARAM id="Input" value="-12"/><PARAM id="Drive" value="0.4"/><PARAM id="Output" value="nanValue"/></BRASHIVOREParams>)");
    // Wraps the XML in JUCE's own binary form, so the block does not begin like a baseline blob.
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    // Unlike values from a blob, those from the tree are expected within range: -12 becomes 0.
    // Text that is not a number also gives 0, and its ID stays listed.
    expectMap (BaselineBlob::readForDisplay (block), { { "Input", 0.0f }, { "Drive", 0.4f }, { "Output", 0.0f } }, "xml fallback");
}
