#include "support/ProcessorDigest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>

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
        ASSERT_EQ (fast.values.size(), exact.values.size()) << setting.name;

        double worst = 0.0;
        size_t differing = 0;
        for (size_t k = 0; k < fast.values.size(); ++k)
        {
            if (fast.isMeter[k])
                continue;
            const float a = fast.values[k], b = exact.values[k];
            if (std::memcmp (&a, &b, sizeof a) == 0)
                continue;
            ++differing;
            const double diff = std::fabs ((double) a - (double) b);
            worst = std::isnan (diff) ? INFINITY : std::max (worst, diff);
        }
        EXPECT_LE (worst, limit) << setting.name << ": " << differing << " samples differ, largest "
                                 << 20.0 * std::log10 (worst) << " dBFS";
    }
}
