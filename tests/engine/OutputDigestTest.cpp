#include "support/ProcessorDigest.h"

#include <gtest/gtest.h>

#include <cmath>

// The clip curves' own tanh may move the sound only below audibility: over
// every setting of the output digest (each clip mode and oversampling setting,
// mono, dual mono, mid/side, filters, safety modes, delta, bypass, developer
// values, faults, other rates) the output stays within -120 dBFS of the same
// run with the C library's tanh, sample for sample.
TEST (OutputDigest, FastTanhStaysBelowAudibilityInEverySetting)
{
    const double limit = std::pow (10.0, -120.0 / 20.0);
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
