// The editor-side meter reader: stale counters and mono/stopped readings.
#include <gtest/gtest.h>

#include "ui/kit/MeterReader.h"

namespace
{
TEST (MeterReader, StaleCounterReadsAsSilenceAfterMoreThanFiveTicks)
{
    MeterBlock block;
    MeterReader reader;
    reader.resync (block.counter.load());
    block.write (-6.0f, -9.0f, -3.0f, -4.0f);

    auto r = reader.tick (block, false);
    EXPECT_EQ (r.peakDbL, -6.0f);
    EXPECT_FALSE (r.stale);

    // Five more ticks without a write still show the last values ...
    for (int t = 1; t <= 5; ++t)
    {
        r = reader.tick (block, false);
        EXPECT_FALSE (r.stale) << t;
        EXPECT_EQ (r.peakDbL, -6.0f) << t;
        EXPECT_EQ (r.grDbR, -4.0f) << t;
    }
    // ... the sixth reads as silence: peaks -100, no gain reduction.
    r = reader.tick (block, false);
    EXPECT_TRUE (r.stale);
    EXPECT_EQ (r.peakDbL, -100.0f);
    EXPECT_EQ (r.peakDbR, -100.0f);
    EXPECT_EQ (r.grDbL, 0.0f);
    EXPECT_EQ (r.grDbR, 0.0f);

    // A new write brings the values back at once.
    block.write (-1.0f, -2.0f, -5.0f, -6.0f);
    r = reader.tick (block, false);
    EXPECT_FALSE (r.stale);
    EXPECT_EQ (r.peakDbR, -2.0f);
    EXPECT_EQ (r.grDbL, -5.0f);
}

TEST (MeterReader, MonoMirrorsAndStoppedHostShowsNoReduction)
{
    MeterBlock block;
    MeterReader reader;
    reader.resync (block.counter.load());
    block.write (-6.0f, -40.0f, -3.0f, -20.0f);
    auto r = reader.tick (block, true);
    EXPECT_EQ (r.peakDbR, -6.0f);
    EXPECT_EQ (r.grDbR, -3.0f);

    block.write (-6.0f, -40.0f, -3.0f, -20.0f);
    r = reader.tick (block, false, MeterReader::stopped);
    EXPECT_EQ (r.peakDbL, -6.0f);
    EXPECT_EQ (r.grDbL, 0.0f);
    EXPECT_EQ (r.grDbR, 0.0f);
}
} // namespace
