// Delta listen and the dry/wet output mix with the switch fade.
#include <gtest/gtest.h>

#include "engine/dsp/DeltaListen.h"
#include "engine/dsp/OutputMixer.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Only the sine is scaled. The small sawtooth with a period of 17 samples is added as it is, so
// testSignal (n, -0.5f) is not simply the default signal times -0.5.
std::vector<float> testSignal (int n, float scale = 1.0f)
{
    std::vector<float> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = scale * (float) std::sin (0.05 * i + 0.3) + 0.001f * (float) (i % 17);
    return v;
}

// ---------------------------------------------------------------- delta listen

TEST (DeltaListen, NullsWhenOutputEqualsDryAtZeroDelay)
{
    DeltaListen delta;
    delta.prepare (44100.0, 200, 512);
    // Settles the ramp at fully on. From a ramp still rising, only part of the dry would be
    // subtracted and the first samples would not be exactly zero.
    delta.setRampToCurrent (true);

    auto dryL = testSignal (512), dryR = testSignal (512, -0.5f);
    auto outL = dryL, outR = dryR;
    float* out[2] = { outL.data(), outR.data() };
    const float* dry[2] = { dryL.data(), dryR.data() };
    // Works in place: each output sample is replaced by output minus delayed dry.
    delta.process (out, dry, 2, 512, 0, true);
    for (int i = 0; i < 512; ++i)
    {
        ASSERT_EQ (outL[(size_t) i], 0.0f) << i;
        ASSERT_EQ (outR[(size_t) i], 0.0f) << i;
    }
}

TEST (DeltaListen, AlignedDryIsDelayedByExactlyTheAlignDelay)
{
    const int maxDelay = 120;
    struct Case
    {
        int requested;
        int applied;
    };
    // Requests outside the prepared range are clamped, not refused: 500 becomes the 120 given to
    // prepare, and -3 becomes 0.
    const Case cases[] = { { 0, 0 }, { 1, 1 }, { 89, 89 }, { maxDelay, maxDelay }, { 500, maxDelay }, { -3, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        DeltaListen delta;
        delta.prepare (48000.0, maxDelay, 256);
        delta.setRampToCurrent (true);
        const auto dryAll = testSignal (768);
        // Three blocks of 256, so the delay runs across block boundaries.
        for (int block = 0; block < 3; ++block)
        {
            // With a silent output the result is just the negated delayed dry, so the delay can be
            // checked with exact equality.
            std::vector<float> o (256, 0.0f);
            float* out[1] = { o.data() };
            const float* dry[1] = { dryAll.data() + block * 256 };
            delta.process (out, dry, 1, 256, c.requested, true);
            for (int k = 0; k < 256; ++k)
            {
                const int i = block * 256 + k;
                // Until the first dry sample has passed through the line, it yields zeros. With a
                // delay of 89, sample 89 gives -dryAll[0], and sample 256, the first of the second
                // block, reads dryAll[167] from the block before.
                const float expected = i >= c.applied ? -dryAll[(size_t) (i - c.applied)] : 0.0f;
                ASSERT_EQ (o[(size_t) k], expected) << i;
            }
        }
    }
}

// While off, the dry signal still goes through the lines: switching on lines up at once.
TEST (DeltaListen, KeepsPushingWhileOffAndRampsOver10ms)
{
    DeltaListen delta;
    delta.prepare (44100.0, 100, 1024);
    delta.setRampToCurrent (false);
    EXPECT_EQ (delta.getSmoother().rampLength, 441);

    const auto dryAll = testSignal (1024);
    std::vector<float> first (512, 0.25f);
    float* out1[1] = { first.data() };
    const float* dry1[1] = { dryAll.data() };
    // Though off, this call must feed the line: the next block starts by reading dryAll[462],
    // which is passed in only here.
    delta.process (out1, dry1, 1, 512, 50, false);
    for (float v : first)
        ASSERT_EQ (v, 0.25f); // off: the output is untouched

    std::vector<float> second (512, 0.0f);
    float* out2[1] = { second.data() };
    const float* dry2[1] = { dryAll.data() + 512 };
    delta.process (out2, dry2, 1, 512, 50, true);
    for (int k = 0; k < 512; ++k)
    {
        // The ramp moves before its value is used, so the first sample already has 1/441. Sample
        // 439 has 440/441, and sample 440, the 441st step, is at 1.
        const float v = k < 440 ? (float) (k + 1) / 441.0f : 1.0f;
        const float d = dryAll[(size_t) (512 + k - 50)];
        ASSERT_NEAR (second[(size_t) k], -v * d, 1.0e-5f) << k;
    }
    EXPECT_EQ (delta.getSmoother().current, 1.0f);
}

TEST (DeltaListen, MonoTouchesOnlyTheFirstChannel)
{
    DeltaListen delta;
    delta.prepare (44100.0, 10, 64);
    delta.setRampToCurrent (true);
    std::vector<float> l (64, 1.0f), r (64, 1.0f), dl (64, 0.5f), dr (64, 0.5f);
    float* out[2] = { l.data(), r.data() };
    const float* dry[2] = { dl.data(), dr.data() };
    // The channel count of 1 decides, not the two pointers supplied: left becomes 1 - 0.5, right
    // keeps its 1.
    delta.process (out, dry, 1, 64, 0, true);
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ (l[(size_t) i], 0.5f);
        EXPECT_EQ (r[(size_t) i], 1.0f);
    }
}

TEST (DeltaListen, ResetClearsTheLinesAndSettlesTheRamp)
{
    DeltaListen delta;
    delta.prepare (44100.0, 10, 64);
    delta.setRampToCurrent (false);
    std::vector<float> o (64, 0.0f), d (64, 1.0f);
    float* out[1] = { o.data() };
    const float* dry[1] = { d.data() };
    // 64 samples are fewer than the 441 steps of the ramp, so the reset below catches it part of
    // the way up.
    delta.process (out, dry, 1, 64, 10, true); // ramp starts towards 1
    // Reset jumps to the ramp's target, here 1, and does not go back to the value it started from.
    delta.reset();
    EXPECT_EQ (delta.getSmoother().current, 1.0f);
    EXPECT_FALSE (delta.getSmoother().isRamping());

    std::fill (o.begin(), o.end(), 0.0f);
    // The dry is 1 throughout, so anything left in the line would show as -1 in the first ten
    // samples. Sample 10 is the first to read dry from this call.
    delta.process (out, dry, 1, 64, 10, true);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (o[(size_t) i], 0.0f) << i; // nothing left of the old dry signal
    EXPECT_EQ (o[10], -1.0f);
}

// ---------------------------------------------------------------- output mix

LinearSmoother bypassSmoother (double rate, float share)
{
    LinearSmoother s;
    // The float 0.03f lies slightly below 0.03, so at 44.1 kHz the product is just under 1323 and
    // the length comes out as 1322.
    s.setRampLength (LinearSmoother::rampSamples (rate, 0.03f));
    // Current and target are set together, so the share rests until a test calls setTarget.
    s.setCurrentAndTarget (share);
    return s;
}

TEST (OutputMixer, BypassCrossfadeReachesExactlyTheDelayedDry)
{
    const double rate = 44100.0;
    const int delay = 89, n = 2048;
    OutputMixer mixer;
    mixer.prepare (rate, 200, n);
    auto bypass = bypassSmoother (rate, 1.0f);
    ASSERT_EQ (bypass.rampLength, 1322);
    // Has to follow the settling at 1: the share of the processed signal now falls from 1 to 0
    // over 1322 samples, well within the 2048 of the block.
    bypass.setTarget (0.0f); // "Bypass" on

    const auto dryAll = testSignal (n);
    std::vector<float> l (n, 0.5f), r (n, -0.25f);
    float* out[2] = { l.data(), r.data() };
    const float* dry[2] = { dryAll.data(), dryAll.data() };
    float peakL = -1.0f, peakR = -1.0f;
    // The mixer advances the smoother it is handed, so after this call bypass rests at 0, which
    // the second call below relies on. The null pointer means no switch gains.
    EXPECT_FALSE (mixer.process (out, dry, 2, n, delay, bypass, nullptr, peakL, peakR));

    // A twin of the smoother above, advanced once per sample, supplies the share the mixer should
    // have used at each position.
    LinearSmoother expectedShare = bypassSmoother (rate, 1.0f);
    expectedShare.setTarget (0.0f);
    for (int i = 0; i < n; ++i)
    {
        const float h = expectedShare.advance();
        const float q = i >= delay ? dryAll[(size_t) (i - delay)] : 0.0f;
        // Sample 1321 is the 1322nd step, where the share is exactly 0. Before it the output is
        // the blend, for instance half of 0.5 plus half of the delayed dry at a share of 0.5.
        if (i >= 1321)
        {
            ASSERT_EQ (l[(size_t) i], q) << i; // exactly the aligned dry, no residue
            ASSERT_EQ (r[(size_t) i], q) << i;
        }
        else
        {
            ASSERT_FLOAT_EQ (l[(size_t) i], h * 0.5f + (1.0f - h) * q) << i;
        }
    }

    // Fully bypassed, even a broken processed signal does not reach the output.
    std::vector<float> broken (64, std::numeric_limits<float>::quiet_NaN());
    float* out2[1] = { broken.data() };
    const float* dry2[1] = { dryAll.data() };
    // Zero times NaN is still NaN, so at share 0 the dry must replace the signal instead of being
    // blended with it. The NaN never reaches the output and is not reported as a fault either.
    EXPECT_FALSE (mixer.process (out2, dry2, 1, 64, 0, bypass, nullptr, peakL, peakR));
    EXPECT_EQ (broken[5], dryAll[5]);
}

TEST (OutputMixer, SteadyShareHoldsForTheBlockAndSettles)
{
    OutputMixer mixer;
    mixer.prepare (44100.0, 16, 64);
    LinearSmoother share = bypassSmoother (44100.0, 1.0f);
    auto x = testSignal (64);
    auto before = x;
    // A dry level unlike the signal, so that the slightest leak of it would break the exact
    // comparison.
    std::vector<float> d (64, 0.9f);
    float* out[1] = { x.data() };
    const float* dry[1] = { d.data() };
    float pl = 0, pr = 0;
    EXPECT_FALSE (mixer.process (out, dry, 1, 64, 8, share, nullptr, pl, pr));
    EXPECT_EQ (x, before); // fully processed: untouched
    EXPECT_FALSE (share.isRamping());
    EXPECT_EQ (share.current, 1.0f);
}

TEST (OutputMixer, SwitchGainsScaleTheOutput)
{
    OutputMixer mixer;
    mixer.prepare (44100.0, 16, 100);
    LinearSmoother share = bypassSmoother (44100.0, 1.0f);
    std::vector<float> l (100, 0.8f), r (100, -0.4f), d (100, 0.0f), gains (100);
    for (int i = 0; i < 100; ++i)
        gains[(size_t) i] = 1.0f - (float) i / 99.0f;
    float* out[2] = { l.data(), r.data() };
    const float* dry[2] = { d.data(), d.data() };
    float pl = 0, pr = 0;
    // The share stays at 1, so the gains, falling from 1 at sample 0 to 0 at sample 99, are all
    // that changes the output.
    EXPECT_FALSE (mixer.process (out, dry, 2, 100, 0, share, gains.data(), pl, pr));
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_EQ (l[(size_t) i], 0.8f * gains[(size_t) i]);
        EXPECT_EQ (r[(size_t) i], -0.4f * gains[(size_t) i]);
    }
    // Sample 0 has a gain of exactly 1, so the peaks are the full levels. They are magnitudes:
    // -0.4 on the right reads as 0.4.
    EXPECT_EQ (pl, 0.8f);
    EXPECT_EQ (pr, 0.4f);
}

TEST (OutputMixer, RunawayOrNonFiniteSamplesAreMutedAndReported)
{
    struct Case
    {
        const char* name;
        float value;
        bool fault;
        float expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The limit is inclusive: 64 and -64 pass, while the next float above 64 is muted and
    // reported.
    const Case cases[] = {
        { "NaN", std::numeric_limits<float>::quiet_NaN(), true, 0.0f },
        { "+Inf", inf, true, 0.0f },
        { "-Inf", -inf, true, 0.0f },
        { "100", 100.0f, true, 0.0f },
        { "just above 64", std::nextafter (64.0f, 65.0f), true, 0.0f },
        { "64", 64.0f, false, 64.0f },
        { "-64", -64.0f, false, -64.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new mixer and share for each case, so nothing carries over from the fault before.
        OutputMixer mixer;
        mixer.prepare (44100.0, 4, 8);
        LinearSmoother share = bypassSmoother (44100.0, 1.0f);
        float l[3] = { 0.5f, c.value, 0.25f }, d[3] = {};
        float* out[1] = { l };
        const float* dry[1] = { d };
        float pl = 0, pr = 0;
        EXPECT_EQ (mixer.process (out, dry, 1, 3, 0, share, nullptr, pl, pr), c.fault);
        EXPECT_EQ (l[0], 0.5f);
        EXPECT_EQ (l[1], c.expected);
        EXPECT_EQ (l[2], 0.25f);
        // The muted sample does not count towards the peak, which leaves the 0.5 of its neighbour.
        // When 64 or -64 passes, the peak is 64.
        EXPECT_EQ (pl, c.fault ? 0.5f : 64.0f);
        EXPECT_EQ (pr, pl); // mono: right mirrors left
    }
}

TEST (OutputMixer, PeaksPerChannelAndMonoMirror)
{
    OutputMixer mixer;
    mixer.prepare (44100.0, 4, 8);
    LinearSmoother share = bypassSmoother (44100.0, 1.0f);
    float l[4] = { 0.1f, -0.7f, 0.2f, 0.0f }, r[4] = { 0.05f, 0.3f, -0.35f, 0.0f }, d[4] = {};
    float* out[2] = { l, r };
    const float* dry[2] = { d, d };
    float pl = 0, pr = 0;
    mixer.process (out, dry, 2, 4, 0, share, nullptr, pl, pr);
    EXPECT_EQ (pl, 0.7f);
    EXPECT_EQ (pr, 0.35f);

    float silent[4] = {};
    float* outMono[1] = { silent };
    // Peaks are written anew by each call and not held: silence brings them from 0.7 and 0.35 down
    // to 0.
    mixer.process (outMono, dry, 1, 4, 0, share, nullptr, pl, pr);
    EXPECT_EQ (pl, 0.0f);
    EXPECT_EQ (pr, 0.0f);
}

} // namespace
