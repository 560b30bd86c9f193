#include "OutputReference.h"
#include "support/ProcessorDigest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

namespace
{
const double minus120dBFS = std::pow (10.0, -120.0 / 20.0);
}

// The clip curves' own tanh may move the sound only below audibility: over
// every setting of the output digest (each clip mode and oversampling setting,
// mono, dual mono, mid/side, filters, safety modes, delta, bypass, developer
// values, faults, other rates) the output stays within -120 dBFS of the same
// run with the C library's tanh, sample for sample.
TEST (OutputDigest, FastTanhStaysBelowAudibilityInEverySetting)
{
    const double limit = minus120dBFS;
    for (const auto& setting : ProcessorDigest::settings())
    {
        const auto fast = ProcessorDigest::run (setting, ProcessorDigest::fullLength);
        const auto exact = ProcessorDigest::run (setting, ProcessorDigest::fullLength, true);
        const auto diff = ProcessorDigest::compare (exact.values, fast);
        EXPECT_TRUE (diff.sameLength) << setting.name;
        EXPECT_LE (diff.largestAudio, limit) << setting.name << ": " << diff.differing << " values differ, largest in the audio "
                                             << 20.0 * std::log10 (diff.largestAudio) << " dBFS";
    }
}

// The whole chain's sound stays where it was when the reference in
// tests/engine/data was recorded: a change anywhere (a filter, the mixer, the
// limiters, a speed change that is not exact) that moves any setting's output
// by more than -120 dBFS fails here. With BRASHIVORE_WRITE_OUTPUT_REFERENCE=1
// it records the reference instead (scripts/regenerate-output-reference.sh).
// The stored floats come from this (g++ Release) build, like CI's main build;
// the sanitizer builds use other compilers and flags and leave it out.
TEST (OutputDigest, EverySettingSoundsAsTheStoredReference)
{
    const auto settings = ProcessorDigest::settings();
    std::set<std::string> names;
    for (const auto& s : settings)
        ASSERT_TRUE (names.insert (s.name).second) << "two settings are named " << s.name;

    const juce::File file (BRASHIVORE_OUTPUT_REFERENCE);
    const char* writeRequest = std::getenv ("BRASHIVORE_WRITE_OUTPUT_REFERENCE");
    if (writeRequest != nullptr && std::strcmp (writeRequest, "1") == 0)
    {
        const auto data = OutputReference::write (OutputReference::record (settings, OutputReference::emptyLayout()));
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk() && file.replaceWithData (data.getData(), data.getSize()))
            << file.getFullPathName();
        std::printf ("Wrote %s: %zu settings, %zu bytes.\n", file.getFullPathName().toRawUTF8(), settings.size(), data.getSize());
        return;
    }

    juce::MemoryBlock data;
    ASSERT_TRUE (file.loadFileAsData (data)) << "No reference at " << file.getFullPathName()
                                              << " (scripts/regenerate-output-reference.sh records one).";
    std::string error;
    const auto stored = OutputReference::read (data, error);
    ASSERT_TRUE (stored.has_value()) << file.getFullPathName() << ": " << error;

    const auto current = OutputReference::record (settings, *stored);
    const auto comparison = OutputReference::compare (*stored, current, minus120dBFS);
    EXPECT_TRUE (! comparison.tableChanged() && comparison.moved.empty())
        << OutputReference::describe (comparison, settings.size());
}
