/*
 * Records windows of each setting's output, stores them as a checked binary file and tells a fresh
 * recording apart from the stored one. A layout, new from emptyLayout or taken from a stored
 * reference, decides which frames record cuts out of each run. write and read must agree field for
 * field, and read returns a reference only when the sizes and the table check fit. compare pairs
 * settings by name, sets aside those whose definition changed and sorts the rest by their largest
 * difference, which describe turns into text.
 */
#include "OutputReference.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>

namespace OutputReference
{
namespace
{
constexpr char magic[8] = { 'B', 'R', 'S', 'H', 'R', 'E', 'F', '1' };

// Byte-wise hash: each byte is xored in before the multiplication, so the order of the bytes
// matters. Its results are stored in the file, so changing a constant makes read refuse existing
// references.
struct Fnv
{
    uint64_t value = 1469598103934665603ull;

    void bytes (const void* data, size_t size) noexcept
    {
        for (size_t k = 0; k < size; ++k)
        {
            value ^= static_cast<const unsigned char*> (data)[k];
            value *= 1099511628211ull;
        }
    }
    template <typename T>
    void add (T v) noexcept { bytes (&v, sizeof v); }
    // The length goes in first, so that "ab" then "c" differs from "a" then "bc".
    void add (const std::string& s) noexcept
    {
        add ((uint64_t) s.size());
        bytes (s.data(), s.size());
    }
};

// Takes an absolute difference: 1e-6 gives "-120.0 dBFS". compare reports NaN against a number as
// infinity, which is caught here.
std::string dbfs (double difference)
{
    if (! std::isfinite (difference))
        return "NaN against a number";
    char text[32];
    std::snprintf (text, sizeof text, "%.1f dBFS", 20.0 * std::log10 (difference));
    return text;
}
} // namespace

// The end of the last window, so the starts must ascend. For emptyLayout that is 4800 + 7 * 12000
// + 384 = 89184 frames.
int64_t Reference::runLength() const noexcept
{
    return windowStarts.empty() ? 0 : windowStarts.back() + windowFrames;
}

Reference emptyLayout()
{
    // Eight windows from 0.1 s on at 48 kHz, about a quarter second apart: they
    // see quiet and loud stretches and the states the settings switch through.
    Reference r;
    r.windowFrames = 384;
    for (int w = 0; w < 8; ++w)
        r.windowStarts.push_back (4800 + 12000 * (int64_t) w);
    return r;
}

uint64_t definitionCheck (const ProcessorDigest::Setting& s)
{
    Fnv f;
    f.add (s.name);
    f.add (s.rate);
    f.add ((int32_t) s.channels);
    for (const auto& [id, value] : s.params)
    {
        // Made a std::string so that the overload hashing the text is picked, not the template
        // hashing an object's bytes.
        f.add (std::string (id));
        f.add (value);
    }
    f.add ((uint8_t) (s.perBlock ? 1 : 0));
    f.add ((uint8_t) (s.injectFaults ? 1 : 0));
    return f.value;
}

// Covers the definition checks in their order, so swapping two different settings changes it; the
// samples don't enter.
uint64_t tableCheck (const std::vector<Entry>& entries)
{
    Fnv f;
    for (const auto& e : entries)
        f.add (e.definitionCheck);
    return f.value;
}

std::vector<float> windowsOf (const ProcessorDigest::Output& output, int channels, const Reference& layout)
{
    const int frames = layout.frames();
    // Frames that the run doesn't reach stay NaN, so a short run shows up as a difference instead
    // of as silence.
    std::vector<float> out ((size_t) (channels * frames), std::numeric_limits<float>::quiet_NaN());
    // Per block: channel by channel audio, then the meter values.
    int64_t blockStart = 0;
    size_t k = 0;
    while (k < output.values.size())
    {
        // A block has no stored length: its audio goes on up to the next meter value. With two
        // channels, 14 audio values mean 7 frames.
        size_t audio = 0;
        while (k + audio < output.values.size() && ! output.isMeter[k + audio])
            ++audio;
        const int64_t n = (int64_t) audio / channels;
        for (size_t w = 0; w < layout.windowStarts.size(); ++w)
        {
            // The overlap of block and window, in frames of the run. Block 4..10 and window 10..12
            // share only frame 10; later blocks fill in the rest. Without overlap `from` is not
            // below `to` and nothing is copied.
            const int64_t from = std::max (blockStart, layout.windowStarts[w]);
            const int64_t to = std::min (blockStart + n, layout.windowStarts[w] + layout.windowFrames);
            for (int64_t frame = from; frame < to; ++frame)
                for (int ch = 0; ch < channels; ++ch)
                    out[(size_t) (ch * frames) + w * (size_t) layout.windowFrames + (size_t) (frame - layout.windowStarts[w])] =
                        output.values[k + (size_t) (ch * n + frame - blockStart)];
        }
        blockStart += n;
        // Where no audio was found, the value at `k` is a meter value and is skipped below, so
        // each pass moves on.
        k += audio;
        while (k < output.values.size() && output.isMeter[k])
            ++k;
    }
    return out;
}

Reference record (const std::vector<ProcessorDigest::Setting>& settings, const Reference& layout)
{
    // Takes only the windows from the layout, not its entries, so a stored reference can be passed
    // to get comparable samples.
    Reference r;
    r.windowFrames = layout.windowFrames;
    r.windowStarts = layout.windowStarts;
    for (const auto& s : settings)
    {
        const auto output = ProcessorDigest::run (s, layout.runLength());
        r.entries.push_back ({ s.name, definitionCheck (s), s.channels, windowsOf (output, s.channels, layout) });
    }
    return r;
}

// The number of samples isn't written: read works it out as channels * frames, so each entry must
// hold exactly that many. A change of the field order or widths needs a new formatVersion.
juce::MemoryBlock write (const Reference& r)
{
    juce::MemoryOutputStream out;
    out.write (magic, sizeof magic);
    out.writeInt ((int) formatVersion);
    out.writeInt ((int) r.entries.size());
    out.writeInt ((int) r.windowStarts.size());
    out.writeInt (r.windowFrames);
    for (auto start : r.windowStarts)
        out.writeInt64 (start);
    out.writeInt64 ((juce::int64) tableCheck (r.entries));
    for (const auto& e : r.entries)
    {
        out.writeInt ((int) e.name.size());
        out.write (e.name.data(), e.name.size());
        out.writeInt64 ((juce::int64) e.definitionCheck);
        out.writeInt (e.channels);
        for (float v : e.samples)
            out.writeFloat (v); // the bits as they are
    }
    return out.getMemoryBlock();
}

std::optional<Reference> read (const juce::MemoryBlock& data, std::string& error)
{
    juce::MemoryInputStream in (data, false);
    // Asked before sizes from the file are used to read or allocate, so a damaged count ends in an
    // error and not in a huge buffer.
    const auto need = [&in] (int64_t bytes) { return bytes >= 0 && in.getNumBytesRemaining() >= bytes; };
    char head[sizeof magic] {};
    if (in.read (head, sizeof head) != (int) sizeof head || std::memcmp (head, magic, sizeof magic) != 0)
    {
        error = "not an output reference";
        return {};
    }
    // Four 32-bit values: version, setting count, window count and frames per window.
    if (! need (16))
    {
        error = "truncated header";
        return {};
    }
    const auto version = (uint32_t) in.readInt();
    if (version != formatVersion)
    {
        error = "format version " + std::to_string (version) + ", this build reads " + std::to_string (formatVersion);
        return {};
    }
    const int count = in.readInt();
    const int windows = in.readInt();
    Reference r;
    r.windowFrames = in.readInt();
    // The product is taken in 64 bits and bounded, so that frames() fits an int afterwards. The
    // bytes asked for are the window starts and the 8-byte table check.
    if (count < 0 || windows <= 0 || r.windowFrames <= 0 || (int64_t) windows * r.windowFrames > (1 << 24)
        || ! need (8 * (int64_t) windows + 8))
    {
        error = "damaged header";
        return {};
    }
    for (int w = 0; w < windows; ++w)
        r.windowStarts.push_back (in.readInt64());
    const auto storedTableCheck = (uint64_t) in.readInt64();
    for (int i = 0; i < count; ++i)
    {
        Entry e;
        const int nameLength = need (4) ? in.readInt() : -1;
        // Besides the name, 12 bytes must follow: 8 for the definition check and 4 for the channel
        // count.
        if (nameLength < 0 || ! need ((int64_t) nameLength + 12))
        {
            error = "truncated at setting " + std::to_string (i);
            return {};
        }
        e.name.resize ((size_t) nameLength);
        in.read (e.name.data(), nameLength);
        e.definitionCheck = (uint64_t) in.readInt64();
        e.channels = in.readInt();
        const int64_t values = (int64_t) e.channels * r.frames();
        if (e.channels <= 0 || ! need (4 * values))
        {
            error = "truncated at setting " + std::to_string (i) + " (" + e.name + ")";
            return {};
        }
        e.samples.resize ((size_t) values);
        for (auto& v : e.samples)
            v = in.readFloat();
        r.entries.push_back (std::move (e));
    }
    // The table check can only be recomputed once all entries are in. Bytes left over are refused
    // as well.
    if (tableCheck (r.entries) != storedTableCheck || ! in.isExhausted())
    {
        error = "damaged: the settings table check or the length does not match";
        return {};
    }
    return r;
}

Comparison compare (const Reference& stored, const Reference& current, double limit)
{
    Comparison c;
    // Points into stored.entries. Matched names are erased, so what is left at the end is missing
    // from the current table.
    std::map<std::string, const Entry*> byName;
    for (const auto& e : stored.entries)
        byName[e.name] = &e;
    for (const auto& now : current.entries)
    {
        const auto found = byName.find (now.name);
        if (found == byName.end())
        {
            c.added.push_back (now.name);
            continue;
        }
        const Entry& ref = *found->second;
        byName.erase (found);
        // Such samples can't be compared one to one, so the setting is reported as redefined and
        // its sound is not judged.
        if (ref.definitionCheck != now.definitionCheck || ref.channels != now.channels || ref.samples.size() != now.samples.size())
        {
            c.redefined.push_back (now.name);
            continue;
        }
        Moved m { now.name, 0.0, 0, 0, 0, now.samples.size() };
        const size_t frames = now.samples.size() / (size_t) now.channels;
        for (size_t k = 0; k < now.samples.size(); ++k)
        {
            const float a = ref.samples[k], b = now.samples[k];
            // Compared as bits: the same NaN on both sides is equal, while 0.0 and -0.0 differ,
            // with a difference of 0.
            if (std::memcmp (&a, &b, sizeof a) == 0)
                continue;
            ++m.differing;
            double diff = std::fabs ((double) a - (double) b);
            // Infinity exceeds any finite limit, whereas NaN would fail the comparisons below and
            // go unnoticed.
            diff = std::isnan (diff) ? std::numeric_limits<double>::infinity() : diff;
            // The first differing sample is taken even if its difference is 0, so channel and
            // frame point at a real place.
            if (diff > m.largest || m.differing == 1)
            {
                m.largest = diff;
                m.channel = (int) (k / frames);
                const size_t within = k % frames;
                // Turns the index back into a frame of the run. With stereo windows of 3 frames at
                // 10 and 40, k = 10 is channel 1, within = 4, second window, frame 40 + 1 = 41.
                m.frame = current.windowStarts[within / (size_t) current.windowFrames] + (int64_t) (within % (size_t) current.windowFrames);
            }
        }
        // A difference of exactly the limit doesn't count as moved.
        if (m.largest > limit)
            c.moved.push_back (m);
        else if (m.differing > 0)
            c.nudged.push_back (m);
    }
    // Walks the entries and not the map, to list the names in the reference's order instead of
    // alphabetically.
    for (const auto& e : stored.entries)
        if (byName.count (e.name) != 0)
            c.removed.push_back (e.name);
    return c;
}

std::string describe (const Comparison& c, size_t settingCount)
{
    std::string text;
    const auto list = [&text] (const char* what, const std::vector<std::string>& names) {
        for (const auto& n : names)
            text += std::string ("  ") + what + ": " + n + "\n";
    };
    if (c.tableChanged())
    {
        text += "The settings table differs from the stored reference's (those settings are not compared):\n";
        list ("new, not in the reference", c.added);
        list ("in the reference, gone", c.removed);
        list ("defined differently", c.redefined);
    }
    if (! c.moved.empty())
    {
        text += std::to_string (c.moved.size()) + " of " + std::to_string (settingCount)
                + " settings moved beyond -120 dBFS from the stored reference:\n";
        for (const auto& m : c.moved)
        {
            char line[256];
            std::snprintf (line, sizeof line, "  %-32s %s (largest at frame %lld, channel %d; %zu of %zu samples differ)\n",
                           m.name.c_str(), dbfs (m.largest).c_str(), (long long) m.frame, m.channel, m.differing, m.samples);
            text += line;
        }
    }
    if (! c.nudged.empty())
    {
        text += std::to_string (c.nudged.size()) + " further settings differ within -120 dBFS:";
        // The last element is found by its address, so `m` has to stay a reference.
        for (const auto& m : c.nudged)
            text += " " + m.name + " (" + dbfs (m.largest) + ")" + (&m == &c.nudged.back() ? ".\n" : ",");
    }
    if (c.tableChanged() || ! c.moved.empty())
        text += "If the change is meant, regenerate the reference with scripts/regenerate-output-reference.sh "
                "and say why in the commit.\n";
    return text;
}
} // namespace OutputReference
