// The stored output reference's own workings, on small made-up data: exact
// floats through the file, damage found, the frames taken from the right
// places of a run, and a changed settings table told apart from a change of sound.
#include "OutputReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace OutputReference;

namespace
{
// Two settings (stereo, mono), two windows of three frames.
Reference smallReference()
{
    Reference r;
    r.windowFrames = 3;
    r.windowStarts = { 10, 40 };
    // Twelve samples are 2 channels of 6 frames: the first six belong to channel 0, and within a
    // channel the first three to the window at 10.
    r.entries.push_back ({ "stereo", 11, 2, { 0.1f, -0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, -1.0f, 0.0f } });
    r.entries.push_back ({ "mono", 22, 1, { 0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f } });
    return r;
}

// Float equality would call equal NaNs different and 0.0 the same as -0.0, so the bytes are
// compared.
bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
} // namespace

TEST (OutputReference, FileKeepsEveryBitAndRefusesDamage)
{
    auto r = smallReference();
    // A NaN with extra bits set, then a negative zero, the smallest denormal, an infinity and the
    // float just above 1: values that a conversion or rounding on the way could change.
    uint32_t payloadNaN = 0x7fc01234u;
    std::memcpy (&r.entries[1].samples[0], &payloadNaN, sizeof payloadNaN);
    r.entries[1].samples[1] = -0.0f;
    r.entries[1].samples[2] = std::numeric_limits<float>::denorm_min();
    r.entries[1].samples[3] = -std::numeric_limits<float>::infinity();
    r.entries[0].samples[4] = std::nextafter (1.0f, 2.0f);

    const auto data = write (r);
    std::string error;
    const auto back = read (data, error);
    ASSERT_TRUE (back.has_value()) << error;
    EXPECT_EQ (back->windowFrames, 3);
    EXPECT_EQ (back->windowStarts, r.windowStarts);
    ASSERT_EQ (back->entries.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ (back->entries[i].name, r.entries[i].name);
        EXPECT_EQ (back->entries[i].definitionCheck, r.entries[i].definitionCheck);
        EXPECT_EQ (back->entries[i].channels, r.entries[i].channels);
        EXPECT_TRUE (sameBits (back->entries[i].samples, r.entries[i].samples)) << r.entries[i].name;
    }

    struct Damage
    {
        const char* name;
        size_t keep;     // bytes kept from the start
        int flipByte;    // -1: none
    };
    // The offsets follow the file layout. Byte 8 is the first after the magic, in the version. The
    // header takes 24 bytes, two window starts 16 and the table check 8; the name length and
    // "stereo" end at 58, so byte 60 lies in the first definition check. A cut at 20 leaves 12 of
    // the 16 header bytes after the magic.
    const Damage damages[] = {
        { "empty", 0, -1 },        { "header cut", 20, -1 },     { "last byte missing", data.getSize() - 1, -1 },
        { "wrong magic", data.getSize(), 0 }, { "other version", data.getSize(), 8 }, { "a setting's check changed", data.getSize(), 60 },
    };
    for (const auto& d : damages)
    {
        juce::MemoryBlock damaged (data.getData(), d.keep);
        if (d.flipByte >= 0)
            damaged[(size_t) d.flipByte] ^= 0x01;
        std::string why;
        EXPECT_FALSE (read (damaged, why).has_value()) << d.name;
        EXPECT_FALSE (why.empty()) << d.name;
    }
    // All fields are intact here, so only the test for an exhausted stream can refuse it.
    juce::MemoryBlock longer (data);
    longer.append ("x", 1);
    EXPECT_FALSE (read (longer, error).has_value()) << "a byte beyond the end";
}

// A run's output as ProcessorDigest records it: per block the audio channel by
// channel, then four meter values. Blocks of 4, 7, 1 and 9 frames; the windows
// start inside the first block and across the second and third.
TEST (OutputReference, WindowsTakeTheirFramesFromTheRun)
{
    const int channels = 2;
    // The value names its own place: 1011 is channel 1, frame 11, so a misplaced sample can be
    // read off a failure.
    const auto sampleOf = [] (int ch, int64_t frame) { return (float) (1000 * ch + frame); };
    ProcessorDigest::Output output;
    int64_t done = 0;
    for (int n : { 4, 7, 1, 9 })
    {
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                output.add (sampleOf (ch, done + i), false);
        for (int m = 0; m < 4; ++m)
            output.add (-500.0f, true);
        done += n;
    }
    Reference layout;
    layout.windowFrames = 3;
    // The blocks cover frames 0..3, 4..10, 11 and 12..20. Window 2..4 therefore joins two blocks,
    // and window 10..12 takes one frame from each of three.
    layout.windowStarts = { 2, 10 };
    const auto windows = windowsOf (output, channels, layout);
    const std::vector<float> expected { 2, 3, 4, 10, 11, 12, 1002, 1003, 1004, 1010, 1011, 1012 };
    EXPECT_EQ (windows, expected);
}

TEST (OutputReference, TellsTableChangesFromSoundChanges)
{
    const double limit = 1.0e-6;
    // `change` is applied to the current side only. It is a plain function pointer, so the lambdas
    // can't capture. The name lists are what compare should report, and a movedFrame of -1 leaves
    // the position unchecked.
    struct Case
    {
        const char* name;
        void (*change) (Reference&);
        std::vector<std::string> added, removed, redefined, moved, nudged;
        int64_t movedFrame = -1;
        int movedChannel = -1;
    };
    // Sample 11 is 0.0, so adding 1.0e-6f gives a difference that is, as a double, just under the
    // limit: nudged. Sample 10 is channel 1, second window, second frame, hence frame 41. The
    // redefined setting also has a changed sample, but its definition is looked at first, so it
    // must not appear as moved.
    const Case cases[] = {
        { "same", [] (Reference&) {}, {}, {}, {}, {}, {} },
        { "by the limit", [] (Reference& r) { r.entries[0].samples[11] += 1.0e-6f; }, {}, {}, {}, {}, { "stereo" } },
        { "beyond the limit", [] (Reference& r) { r.entries[0].samples[10] += 2.0e-6f; }, {}, {}, {}, { "stereo" }, {}, 41, 1 },
        { "NaN for a number",
          [] (Reference& r) { r.entries[1].samples[2] = std::numeric_limits<float>::quiet_NaN(); },
          {}, {}, {}, { "mono" }, {}, 12, 0 },
        { "renamed", [] (Reference& r) { r.entries[1].name = "mono 2"; }, { "mono 2" }, { "mono" }, {}, {}, {} },
        { "redefined and louder",
          [] (Reference& r)
          {
              r.entries[0].definitionCheck = 12;
              r.entries[0].samples[0] = 0.5f;
          },
          {}, {}, { "stereo" }, {}, {} },
        { "one more", [] (Reference& r) { r.entries.push_back ({ "new", 33, 1, std::vector<float> (6, 0.0f) }); }, { "new" }, {}, {}, {}, {} },
    };
    const auto namesOf = [] (const std::vector<Moved>& m) {
        std::vector<std::string> n;
        for (const auto& x : m)
            n.push_back (x.name);
        return n;
    };
    for (const auto& c : cases)
    {
        // Both sides are built anew for each case, so no change carries over to the next.
        const auto stored = smallReference();
        auto current = smallReference();
        c.change (current);
        const auto result = compare (stored, current, limit);
        EXPECT_EQ (result.added, c.added) << c.name;
        EXPECT_EQ (result.removed, c.removed) << c.name;
        EXPECT_EQ (result.redefined, c.redefined) << c.name;
        EXPECT_EQ (namesOf (result.moved), c.moved) << c.name;
        EXPECT_EQ (namesOf (result.nudged), c.nudged) << c.name;
        EXPECT_EQ (result.tableChanged(), ! c.added.empty() || ! c.removed.empty() || ! c.redefined.empty()) << c.name;
        // The checks above don't stop the test on failure, so the size is tested before the
        // element is used.
        if (c.movedFrame >= 0 && result.moved.size() == 1)
        {
            EXPECT_EQ (result.moved[0].frame, c.movedFrame) << c.name;
            EXPECT_EQ (result.moved[0].channel, c.movedChannel) << c.name;
            EXPECT_NE (describe (result, 2).find (result.moved[0].name), std::string::npos) << c.name;
        }
    }
}
