// The meter block's conversions: peak floor and gain-reduction clamp.
#include <gtest/gtest.h>

#include "engine/MeterBlock.h"
#include "engine/dsp/OutputMixer.h"

#include <cmath>

namespace
{
// Gives a smoother whose current and target values both equal `share`, so no ramp is under way in
// the tested block.
LinearSmoother bypassSmoother (double rate, float share)
{
    LinearSmoother s;
    s.setRampLength (LinearSmoother::rampSamples (rate, 0.03f));
    s.setCurrentAndTarget (share);
    return s;
}

TEST (MeterBlock, PeakToDecibelsWithFloor)
{
    struct Case
    {
        float peak;
        float db;
    };
    // The floor is met exactly at 1e-5, as 20 * log10 (1e-5) = -100; 1e-7 would be -140 and is
    // held there. Zero, negative and NaN peaks have no usable logarithm and read the floor too.
    const Case cases[] = {
        { 0.0f, -100.0f },  { 1.0f, 0.0f },        { 0.5f, -6.0206f },  { 2.0f, 6.0206f },
        { 1.0e-5f, -100.0f }, { 1.0e-7f, -100.0f }, { 1.0e-4f, -80.0f }, { std::nanf (""), -100.0f },
        { -1.0f, -100.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (MeterBlock::peakDbFromLinear (c.peak), c.db, 1.0e-3f) << c.peak;
    EXPECT_EQ (MeterBlock::peakDbFromLinear (1.0f), 0.0f); // full scale is exactly 0 dB

    // Gain reduction stays within -60..0 dB, and NaN counts as no reduction.
    EXPECT_EQ (MeterBlock::clampGainReduction (-80.0f), -60.0f);
    EXPECT_EQ (MeterBlock::clampGainReduction (3.0f), 0.0f);
    EXPECT_EQ (MeterBlock::clampGainReduction (-3.5f), -3.5f);
    EXPECT_EQ (MeterBlock::clampGainReduction (std::nanf ("")), 0.0f);
}

// A full-scale mono output meters 0 dB on both sides.
TEST (MeterBlock, FullScaleMonoOutputReadsZeroOnBothSides)
{
    OutputMixer mixer;
    mixer.prepare (44100.0, 4, 4);
    LinearSmoother share = bypassSmoother (44100.0, 1.0f);
    // The largest magnitude is the negative sample, so the peak has to come from absolute values;
    // with one channel, the right peak must still be filled in.
    float l[4] = { 0.2f, -1.0f, 0.5f, 0.0f }, d[4] = {};
    float* out[1] = { l };
    const float* dry[1] = { d };
    float pl = 0, pr = 0;
    mixer.process (out, dry, 1, 4, 0, share, nullptr, pl, pr);
    EXPECT_EQ (MeterBlock::peakDbFromLinear (pl), 0.0f);
    EXPECT_EQ (MeterBlock::peakDbFromLinear (pr), 0.0f);
}
} // namespace
