// Sanitiser limits and the recovery fades.
#include <gtest/gtest.h>

#include "engine/dsp/RecoveryRamp.h"
#include "engine/dsp/SignalSanitiser.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

struct SanitiseCase
{
    const char* name;
    float input;
    float expected;
    bool replaced;
};

TEST (SignalSanitiser, ReplacesOnlyBadSamples)
{
    // Both limits are inclusive: 64 and -64 stay, and the next float beyond either becomes 0. Tiny
    // values such as the denormal are left as they are.
    const SanitiseCase cases[] = {
        { "NaN", nan, 0.0f, true },
        { "+Inf", inf, 0.0f, true },
        { "-Inf", -inf, 0.0f, true },
        { "100", 100.0f, 0.0f, true },
        { "-100", -100.0f, 0.0f, true },
        { "just above 64", std::nextafter (64.0f, 65.0f), 0.0f, true },
        { "just below -64", std::nextafter (-64.0f, -65.0f), 0.0f, true },
        { "64", 64.0f, 64.0f, false },
        { "-64", -64.0f, -64.0f, false },
        { "full scale", 1.0f, 1.0f, false },
        { "denormal", 1.0e-40f, 1.0e-40f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The bad value sits between good ones, which must be left alone.
        float left[3] = { 0.25f, c.input, -0.5f };
        // Here the bad value is the last sample, so the loop's end and the second channel are
        // covered as well.
        float right[3] = { 0.125f, 0.0f, c.input };
        float* channels[2] = { left, right };
        // One result for the whole call: true as soon as a sample in either channel was replaced.
        EXPECT_EQ (SignalSanitiser::process (channels, 2, 3), c.replaced);
        EXPECT_EQ (left[0], 0.25f);
        EXPECT_EQ (left[1], c.expected);
        EXPECT_EQ (left[2], -0.5f);
        EXPECT_EQ (right[0], 0.125f);
        EXPECT_EQ (right[2], c.expected);
    }
}

TEST (SignalSanitiser, ToleratesEmptyAndMissingChannels)
{
    float a[2] = { nan, 1.0f };
    float* channels[2] = { nullptr, a };
    EXPECT_FALSE (SignalSanitiser::process (nullptr, 2, 2));
    // Has to come before the call that repairs: a[0] is still NaN here, yet with no samples to
    // look at nothing is reported.
    EXPECT_FALSE (SignalSanitiser::process (channels, 2, 0));
    // The null first channel is skipped and the second is still cleaned.
    EXPECT_TRUE (SignalSanitiser::process (channels, 2, 2));
    EXPECT_EQ (a[0], 0.0f);
    EXPECT_EQ (a[1], 1.0f);
}

struct FadeLengthCase
{
    double rate;
    int block;
    int expected;
};

TEST (RecoveryRamp, FadeOutLengthRoundsHalvesToEvenAndClamps)
{
    // The length is 5 ms of samples, so 96000 gives 480. The minimum of one sample yields to the
    // block length, which is why an empty block gives 0.
    const FadeLengthCase cases[] = {
        { 44100.0, 512, 220 },  // 220.5 -> 220
        { 44300.0, 512, 222 },  // 221.5 -> 222
        { 48000.0, 512, 240 },
        { 96000.0, 8192, 480 },
        { 0.0, 512, 220 },      // no rate: as at 44.1 kHz
        { -1.0, 512, 220 },
        { 44100.0, 100, 100 },  // never longer than the block
        { 44100.0, 1, 1 },
        { 50.0, 512, 1 },       // 0.25 rounds to 0, at least one sample
        { 44100.0, 0, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (RecoveryRamp::fadeOutLength (c.rate, c.block), c.expected) << "rate " << c.rate << " block " << c.block;
}

TEST (RecoveryRamp, FadeInLength)
{
    // 8 ms, cut down and not rounded: 352.8 gives 352. There is no minimum of one sample here, so
    // at 100 Hz 0.8 becomes 0.
    EXPECT_EQ (RecoveryRamp::fadeInLength (44100.0), 352);
    EXPECT_EQ (RecoveryRamp::fadeInLength (48000.0), 384);
    EXPECT_EQ (RecoveryRamp::fadeInLength (0.0), 352);
    EXPECT_EQ (RecoveryRamp::fadeInLength (-5.0), 352);
    EXPECT_EQ (RecoveryRamp::fadeInLength (100.0), 0);
}

// A fault at 44.1 kHz: the sub-block fades out over 220 samples and is silent
// after; the following sub-blocks (of 128 here) fade in over 352 samples.
TEST (RecoveryRamp, FadesOutThenInAt44k)
{
    RecoveryRamp ramp;
    ramp.prepare (44100.0);

    std::vector<float> left (512, 1.0f), right (512, -0.5f);
    float* ch[2] = { left.data(), right.data() };
    // The first flag reports the fault: this block is faded out and the fade-in is armed for the
    // calls that follow.
    ramp.apply (ch, 2, 512, true, false, 44100.0);
    for (int k = 0; k < 512; ++k)
    {
        // The fade starts at full gain, has 1/220 left at sample 219 and reaches 0 at sample 220.
        const float g = k < 220 ? 1.0f - (float) k / 220.0f : 0.0f;
        ASSERT_FLOAT_EQ (left[(size_t) k], g) << k;
        ASSERT_FLOAT_EQ (right[(size_t) k], -0.5f * g) << k;
    }
    EXPECT_EQ (left[219] > 0.0f, true);
    EXPECT_EQ (left[220], 0.0f);

    // Counts on across the blocks, as the ramp does. The 352 samples end inside the third block,
    // at its index 95.
    int sample = 0;
    for (int block = 0; block < 4; ++block)
    {
        std::vector<float> a (128, 1.0f), b (128, 2.0f);
        float* c2[2] = { a.data(), b.data() };
        ramp.apply (c2, 2, 128, false, false, 44100.0);
        for (int k = 0; k < 128; ++k, ++sample)
        {
            // Unlike the fade-out, the fade-in moves before it is used: the first sample gets
            // 1/352 and sample 351 gets 1.
            const float g = sample < 352 ? (float) (sample + 1) / 352.0f : 1.0f;
            ASSERT_NEAR (a[(size_t) k], g, 1.0e-5f) << sample;
            ASSERT_NEAR (b[(size_t) k], 2.0f * g, 2.0e-5f) << sample;
        }
    }
    EXPECT_EQ (ramp.getValue(), 1.0f); // the last step lands exactly on 1
    EXPECT_FALSE (ramp.isRising());
}

TEST (RecoveryRamp, SilentBlockIsNotTouchedButRampStillArms)
{
    RecoveryRamp ramp;
    ramp.prepare (44100.0);
    std::vector<float> x (64, 0.75f);
    float* ch[1] = { x.data() };
    // The second flag declares the block silent already, so the fade-out is skipped. The samples
    // are really 0.75, so that any change to them would show.
    ramp.apply (ch, 1, 64, true, true, 44100.0);
    for (float v : x)
        EXPECT_EQ (v, 0.75f);

    ramp.apply (ch, 1, 64, false, false, 44100.0);
    // The first step of the fade-in shows that the skipped block armed the ramp all the same.
    EXPECT_NEAR (x[0], 0.75f / 352.0f, 1.0e-6f);
}

TEST (RecoveryRamp, AtRestLeavesAudioAloneAndZeroLengthNeverMutes)
{
    RecoveryRamp ramp;
    ramp.prepare (44100.0);
    std::vector<float> x (32, 0.3f);
    float* ch[1] = { x.data() };
    // After prepare the ramp rests at 1, so a call without a fault changes nothing.
    ramp.apply (ch, 1, 32, false, false, 44100.0);
    for (float v : x)
        EXPECT_EQ (v, 0.3f);

    // At 100 Hz the fade-in has no samples: arming leaves the ramp at 1.
    RecoveryRamp shortRamp;
    shortRamp.prepare (100.0);
    shortRamp.arm();
    EXPECT_EQ (shortRamp.getValue(), 1.0f);
    EXPECT_FALSE (shortRamp.isRising());

    // reset() puts an armed ramp back at rest.
    ramp.arm();
    // Arming alone makes the ramp rise, before a single sample has passed.
    EXPECT_TRUE (ramp.isRising());
    ramp.reset();
    EXPECT_FALSE (ramp.isRising());
    EXPECT_EQ (ramp.getValue(), 1.0f);
}

TEST (RecoveryRamp, FadeOutHelperClampsToShortBlocks)
{
    std::vector<float> x (10, 1.0f);
    float* ch[1] = { x.data() };
    // Without a rate the length is that of 44.1 kHz. Clamped to 10 samples, the fade ends at a
    // gain of 0.1 on the last sample and does not reach 0 within the block.
    RecoveryRamp::fadeOut (ch, 1, 10, 0.0); // 220 clamped to the 10-sample block
    for (int k = 0; k < 10; ++k)
        EXPECT_FLOAT_EQ (x[(size_t) k], 1.0f - (float) k / 10.0f);
}
} // namespace
