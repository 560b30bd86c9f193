#include "engine/dsp/CeilingLimiter.h"
#include "engine/dsp/HardCeiling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

float dbToGain (double db) { return (float) std::pow (10.0, db / 20.0); }

// Independent 4x true-peak meter: a long Kaiser-windowed sinc (64 taps a side,
// far finer than the limiter's own 24) evaluated at every quarter sample of
// [first, last).
double truePeak4x (const std::vector<float>& x, size_t first, size_t last)
{
    constexpr int half = 64;
    constexpr double beta = 10.0;
    auto i0 = [] (double v)
    {
        double term = 1.0, sum = 1.0;
        for (int k = 1; k < 80; ++k)
        {
            term *= (0.25 * v * v) / ((double) k * k);
            sum += term;
        }
        return sum;
    };
    auto kernel = [&] (double t)
    {
        const double u = t / (half + 1);
        if (std::fabs (u) >= 1.0)
            return 0.0;
        const double s = t == 0.0 ? 1.0 : std::sin (pi * t) / (pi * t);
        return s * i0 (beta * std::sqrt (1.0 - u * u)) / i0 (beta);
    };
    std::vector<std::vector<double>> taps (4, std::vector<double> (2 * half + 1));
    for (int p = 0; p < 4; ++p)
        for (int m = -half; m <= half; ++m)
            taps[(size_t) p][(size_t) (m + half)] = kernel (p / 4.0 - m);

    double peak = 0.0;
    for (size_t i = std::max (first, (size_t) half); i < std::min (last, x.size() - half); ++i)
        for (int p = 0; p < 4; ++p)
        {
            double v = 0.0;
            for (int m = -half; m <= half; ++m)
                v += taps[(size_t) p][(size_t) (m + half)] * x[(size_t) ((long) i + m)];
            peak = std::max (peak, std::fabs (v));
        }
    return peak;
}

struct StereoRun
{
    std::vector<float> left, right, gainLeft, gainRight;
};

// Runs whole signals through limitLookaheadSample with a constant ceiling.
StereoRun runLimiter (CeilingLimiter& limiter, const std::vector<float>& left, const std::vector<float>& right,
                      float ceiling, bool dualMono, float outputGain = 1.0f)
{
    StereoRun run;
    for (size_t i = 0; i < left.size(); ++i)
    {
        const auto out = limiter.limitLookaheadSample (left[i], right[i], ceiling, outputGain, dualMono);
        run.left.push_back (out.left);
        run.right.push_back (out.right);
        run.gainLeft.push_back (out.gainLeft);
        run.gainRight.push_back (out.gainRight);
    }
    return run;
}
} // namespace

TEST (CeilingLimiter, LookaheadLengthAndReleaseFollowTheRate)
{
    struct Case
    {
        double rate;
        int length;
    };
    const Case cases[] = { { 44100.0, 89 }, { 48000.0, 96 }, { 88200.0, 177 }, { 96000.0, 192 },
                           { 192000.0, 384 }, { 22050.0, 45 }, { 1000.0, 13 }, { 0.0, 89 }, { -5.0, 89 } };
    for (const auto& c : cases)
    {
        CeilingLimiter limiter;
        limiter.prepare (c.rate);
        EXPECT_EQ (limiter.getLookaheadLength(), c.length) << c.rate;
        const double rate = c.rate > 0.0 ? c.rate : 44100.0;
        EXPECT_EQ (limiter.getReleaseCoeff(), (float) std::exp (-1.0 / (0.02 * rate))) << c.rate;
    }
}

// Below the ceiling the limiter is a pure delay of lookaheadLength samples
// followed by the output gain; reset empties the ring.
TEST (CeilingLimiter, QuietSignalIsDelayedExactly)
{
    CeilingLimiter limiter;
    limiter.prepare (48000.0);
    const int delay = limiter.getLookaheadLength();

    std::mt19937 rng (3);
    std::uniform_real_distribution<float> dist (-0.3f, 0.3f);
    std::vector<float> left (2000), right (2000);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = dist (rng);
        right[i] = dist (rng);
    }
    for (int pass = 0; pass < 2; ++pass)
    {
        const auto run = runLimiter (limiter, left, right, dbToGain (-1.0), false, 0.5f);
        for (size_t i = 0; i < left.size(); ++i)
        {
            const float wantL = i < (size_t) delay ? 0.0f : left[i - (size_t) delay] * 0.5f;
            const float wantR = i < (size_t) delay ? 0.0f : right[i - (size_t) delay] * 0.5f;
            ASSERT_EQ (run.left[i], wantL) << "pass " << pass << " sample " << i;
            ASSERT_EQ (run.right[i], wantR) << "pass " << pass << " sample " << i;
            ASSERT_EQ (run.gainLeft[i], 1.0f);
        }
        limiter.reset();
    }
    EXPECT_EQ (limiter.getClampCount(), 0);
}

// Sines whose samples stay below the ceiling while the waveform between them
// overshoots it; the 4x-upsampled peak before and after shows the limiter's work.
TEST (CeilingLimiter, ReducesInterSamplePeaks)
{
    struct Case
    {
        double rate, frequency, phase;
    };
    const Case cases[] = { { 48000.0, 12000.0, pi / 4.0 },  { 48000.0, 16000.0, pi / 3.0 },
                           { 48000.0, 9600.0, pi / 5.0 },   { 44100.0, 11025.0, pi / 4.0 },
                           { 48000.0, 4000.0, pi / 12.0 }, { 96000.0, 24000.0, pi / 4.0 } };
    const float ceiling = dbToGain (-1.0 - 0.0001);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.frequency << " Hz at " << c.rate);
        const int n = (int) (c.rate * 0.25);
        std::vector<float> unit ((size_t) n);
        float unitSamplePeak = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            unit[(size_t) i] = (float) std::sin (2.0 * pi * c.frequency / c.rate * i + c.phase);
            unitSamplePeak = std::max (unitSamplePeak, std::fabs (unit[(size_t) i]));
        }
        // Largest sample at 98% of the ceiling.
        const float amplitude = 0.98f * ceiling / unitSamplePeak;
        std::vector<float> input ((size_t) n);
        for (int i = 0; i < n; ++i)
            input[(size_t) i] = unit[(size_t) i] * amplitude;

        CeilingLimiter limiter;
        limiter.prepare (c.rate);
        const auto run = runLimiter (limiter, input, input, ceiling, false);

        const size_t settle = (size_t) (c.rate * 0.05);
        const double before = truePeak4x (input, settle, (size_t) n);
        const double after = truePeak4x (run.left, settle + (size_t) limiter.getLookaheadLength(), (size_t) n);
        float outputSamplePeak = 0.0f;
        for (float v : run.left)
            outputSamplePeak = std::max (outputSamplePeak, std::fabs (v));
        const double overshootBefore = 20.0 * std::log10 (before / ceiling);
        const double overshootAfter = 20.0 * std::log10 (after / ceiling);
        std::printf ("%7.0f Hz @ %6.0f: sample peak %+.3f dB, 4x true-peak overshoot %+.3f dB -> %+.3f dB\n",
                     c.frequency, c.rate, 20.0 * std::log10 (0.98), overshootBefore, overshootAfter);

        EXPECT_GT (overshootBefore, 0.1);
        EXPECT_LT (overshootAfter, 0.05);
        EXPECT_GT (overshootAfter, -0.5); // limited to the ceiling, not far below it
        EXPECT_LE (outputSamplePeak, ceiling);
        EXPECT_EQ (limiter.getClampCount(), 0);
    }
}

// A lone full-scale sample: the gain glides down over the follower window
// before the sample leaves the ring, the sample lands on (not over) the
// ceiling, and the gain then recovers with the 20 ms release.
TEST (CeilingLimiter, SingleFullScaleSampleIsRampedAndReleased)
{
    constexpr double rate = 48000.0;
    CeilingLimiter limiter;
    limiter.prepare (rate);
    const int lookahead = limiter.getLookaheadLength();
    const int window = lookahead - 11;
    const float ceiling = dbToGain (-6.0 - 0.0001);

    constexpr size_t impulseAt = 200;
    std::vector<float> input (24000, 0.0f);
    input[impulseAt] = 1.0f;
    const auto run = runLimiter (limiter, input, input, ceiling, false);
    const size_t out = impulseAt + (size_t) lookahead; // where the impulse leaves the ring

    for (size_t i = 0; i < run.left.size(); ++i)
        ASSERT_LE (std::fabs (run.left[i]), ceiling) << i;
    EXPECT_GT (run.left[out], 0.99f * ceiling);
    EXPECT_EQ (limiter.getClampCount(), 0);

    // Untouched until the estimate sees the sample, then a straight glide of
    // window samples down to the gain the sample needs.
    const float needed = run.gainLeft[out];
    EXPECT_LT (needed, ceiling);
    EXPECT_GT (needed, 0.99f * ceiling);
    const size_t rampStart = out - (size_t) window;
    for (size_t i = 0; i < rampStart; ++i)
        ASSERT_EQ (run.gainLeft[i], 1.0f) << i;
    const float maxStep = (1.0f - needed) / (float) window * 1.5f;
    for (size_t i = rampStart; i < out; ++i)
    {
        ASSERT_LT (run.gainLeft[i + 1], run.gainLeft[i]) << i;
        ASSERT_LE (run.gainLeft[i] - run.gainLeft[i + 1], maxStep) << i;
    }

    // Release: once the window has let go, 1 - gain shrinks by e per 20 ms.
    const size_t tauSamples = (size_t) (0.02 * rate);
    for (size_t from : { out + 3 * (size_t) window, out + 2000 })
    {
        const double ratio = (1.0 - run.gainLeft[from + tauSamples]) / (1.0 - run.gainLeft[from]);
        EXPECT_NEAR (ratio, std::exp (-1.0), 0.002) << from;
    }
    for (size_t i = out; i + 1 < run.gainLeft.size(); ++i)
        ASSERT_GE (run.gainLeft[i + 1], run.gainLeft[i]) << i;
    // Back to exact unity (a float release that steps the gain itself stalls
    // short of 1 and leaves a lasting reduction).
    EXPECT_EQ (run.gainLeft.back(), 1.0f);
}

// The required gain must be judged against the ceiling of the very sample the
// peak estimate describes, so a peak right at a ceiling step is caught by the
// followers and never needs the output clamp.
TEST (CeilingLimiter, PeaksAtCeilingStepsNeedNoClamp)
{
    struct Case
    {
        const char* name;
        float before, after; // ceiling before and from the step on
        int peakOffset;      // peak position relative to the step
    };
    const Case cases[] = { { "step down, peak on the step", 1.0f, 0.5f, 0 },
                           { "step up, peak just before", 0.5f, 1.0f, -1 },
                           { "step up, peak two before", 0.5f, 1.0f, -2 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CeilingLimiter limiter;
        limiter.prepare (48000.0);
        constexpr int step = 500;
        std::vector<float> output;
        std::vector<float> recordCeiling;
        for (int i = 0; i < 2000; ++i)
        {
            const float ceiling = i < step ? c.before : c.after;
            const float x = i == step + c.peakOffset ? 0.8f : 0.1f;
            output.push_back (limiter.limitLookaheadSample (x, x, ceiling, 1.0f, false).left);
            recordCeiling.push_back (ceiling);
        }
        const auto delay = (size_t) limiter.getLookaheadLength();
        for (size_t i = delay; i < output.size(); ++i)
            ASSERT_LE (std::fabs (output[i]), recordCeiling[i - delay]) << i;
        EXPECT_EQ (limiter.getClampCount(), 0);
    }
}

// "Dual Mono" keeps each channel on its own follower; linked stereo applies the
// smaller gain to both.
TEST (CeilingLimiter, DualMonoKeepsChannelsIndependent)
{
    CeilingLimiter limiter;
    const float ceiling = dbToGain (-3.0);
    std::vector<float> left (6000, 0.0f), right (6000, 0.0f);
    for (size_t i = 0; i < left.size(); ++i)
    {
        right[i] = 0.3f * (float) std::sin (2.0 * pi * 440.0 / 48000.0 * (double) i);
        if (i >= 1000 && i < 1100)
            left[i] = (i % 2 == 0) ? 1.0f : -1.0f;
    }

    for (bool dualMono : { true, false })
    {
        SCOPED_TRACE (dualMono ? "dual mono" : "linked");
        limiter.prepare (48000.0);
        const int delay = limiter.getLookaheadLength();
        const auto run = runLimiter (limiter, left, right, ceiling, dualMono);
        const float minLeft = *std::min_element (run.gainLeft.begin(), run.gainLeft.end());
        const float minRight = *std::min_element (run.gainRight.begin(), run.gainRight.end());
        EXPECT_LT (minLeft, 0.75f);
        if (dualMono)
        {
            EXPECT_EQ (minRight, 1.0f);
            for (size_t i = (size_t) delay; i < right.size(); ++i)
                ASSERT_EQ (run.right[i], right[i - (size_t) delay]) << i;
        }
        else
        {
            EXPECT_EQ (minRight, minLeft);
            EXPECT_EQ (run.gainLeft, run.gainRight);
        }
    }
}

// The block call: post-clip mid/side before the ring, the block's smallest
// gains, and mono reporting the left gain for both.
TEST (CeilingLimiter, BlockProcessReportsMinimumGainsAndAppliesMidSide)
{
    constexpr int n = 512;
    CeilingLimiter limiter;
    limiter.prepare (48000.0);
    const int delay = limiter.getLookaheadLength();

    std::vector<float> ceiling (n, 1.0f), weight (n, 1.0f), mid (n, 1.0f), side (n, 0.0f), output (n, 1.0f);
    std::vector<float> left (n), right (n);
    for (int i = 0; i < n; ++i)
    {
        left[(size_t) i] = 0.4f;
        right[(size_t) i] = 0.0f;
    }
    float minL = 0.0f, minR = 0.0f;
    limiter.process (left.data(), right.data(), n, ceiling.data(), weight.data(), mid.data(), side.data(),
                     output.data(), false, minL, minR);
    EXPECT_EQ (minL, 1.0f);
    EXPECT_EQ (minR, 1.0f);
    // Side muted at full weight: both channels carry the mid, (L + R) / 2.
    EXPECT_NEAR (left[(size_t) delay + 10], 0.2f, 1.0e-6f);
    EXPECT_NEAR (right[(size_t) delay + 10], 0.2f, 1.0e-6f);

    // A peak over the ceiling shows up in the reported gains (linked: equal).
    std::fill (left.begin(), left.end(), 0.0f);
    std::fill (right.begin(), right.end(), 0.0f);
    std::fill (weight.begin(), weight.end(), 0.0f);
    left[100] = 2.0f;
    limiter.process (left.data(), right.data(), n, ceiling.data(), weight.data(), mid.data(), side.data(),
                     output.data(), false, minL, minR);
    EXPECT_LT (minL, 0.5f);
    EXPECT_EQ (minR, minL);
    EXPECT_LE (*std::max_element (left.begin(), left.end()), 1.0f);

    limiter.process (left.data(), right.data(), 0, ceiling.data(), weight.data(), mid.data(), side.data(),
                     output.data(), false, minL, minR);
    EXPECT_EQ (minL, 1.0f);
    EXPECT_EQ (minR, 1.0f);

    // Mono: right is null and reports the left gain.
    limiter.reset();
    std::fill (left.begin(), left.end(), 0.0f);
    left[50] = 3.0f;
    limiter.process (left.data(), nullptr, n, ceiling.data(), nullptr, nullptr, nullptr, output.data(), true, minL, minR);
    EXPECT_LT (minL, 0.34f);
    EXPECT_EQ (minR, minL);
    EXPECT_NEAR (left[50 + (size_t) delay], 1.0f, 1.0e-3f);
}

// A NaN passes through (for the chain's guard to see) but mutes rather than
// poisons the followers: the limiter is back to unity afterwards.
TEST (CeilingLimiter, RecoversAfterNonFiniteInput)
{
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        CeilingLimiter limiter;
        limiter.prepare (48000.0);
        std::vector<float> input (48000, 0.25f);
        input[100] = bad;
        const auto run = runLimiter (limiter, input, input, 1.0f, false);
        for (size_t i = 0; i < run.gainLeft.size(); ++i)
            ASSERT_TRUE (std::isfinite (run.gainLeft[i]) && run.gainLeft[i] >= 0.0f) << i;
        EXPECT_NEAR (run.left.back(), 0.25f, 1.0e-4f);
        EXPECT_NEAR (run.gainLeft.back(), 1.0f, 1.0e-4f);
    }
}

// The block call runs its stages a chunk at a time; it must give exactly the
// per-sample path's output and gains (post-clip mid/side first), with the
// ceiling, output gain and dual mono changing along the way.
TEST (CeilingLimiter, BlockProcessMatchesSampleBySample)
{
    for (bool stereo : { true, false })
    {
        SCOPED_TRACE (stereo ? "stereo" : "mono");
        CeilingLimiter blockwise, samplewise;
        blockwise.prepare (48000.0);
        samplewise.prepare (48000.0);

        std::mt19937 rng (8);
        std::uniform_int_distribution<int> length (1, 300);
        std::uniform_real_distribution<float> noise (-1.6f, 1.6f), unit (0.0f, 1.0f);
        for (int block = 0; block < 200; ++block)
        {
            const int n = block % 9 == 0 ? 1 : length (rng);
            const bool dualMono = (block / 20) % 2 == 1;
            std::vector<float> left ((size_t) n), right ((size_t) n), ceiling ((size_t) n), weight ((size_t) n),
                mid ((size_t) n), side ((size_t) n), output ((size_t) n);
            for (int i = 0; i < n; ++i)
            {
                left[(size_t) i] = noise (rng);
                right[(size_t) i] = noise (rng);
                ceiling[(size_t) i] = 0.5f + 0.5f * unit (rng);
                weight[(size_t) i] = block % 4 == 0 ? unit (rng) : 0.0f;
                mid[(size_t) i] = 1.0f + unit (rng);
                side[(size_t) i] = unit (rng);
                output[(size_t) i] = 0.5f + unit (rng);
            }

            std::vector<float> wantL ((size_t) n), wantR ((size_t) n);
            float wantMinL = 1.0f, wantMinR = 1.0f;
            for (int i = 0; i < n; ++i)
            {
                float l = left[(size_t) i], r = stereo ? right[(size_t) i] : 0.0f;
                if (stereo)
                    HardCeiling::applyPostClipMidSide (l, r, weight[(size_t) i], mid[(size_t) i], side[(size_t) i]);
                const auto out = samplewise.limitLookaheadSample (l, r, ceiling[(size_t) i], output[(size_t) i], dualMono);
                wantL[(size_t) i] = out.left;
                wantR[(size_t) i] = out.right;
                wantMinL = std::min (wantMinL, out.gainLeft);
                wantMinR = std::min (wantMinR, out.gainRight);
            }

            float minL = 0.0f, minR = 0.0f;
            blockwise.process (left.data(), stereo ? right.data() : nullptr, n, ceiling.data(), weight.data(), mid.data(),
                               side.data(), output.data(), dualMono, minL, minR);
            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ (left[(size_t) i], wantL[(size_t) i]) << "block " << block << " sample " << i;
                if (stereo)
                {
                    ASSERT_EQ (right[(size_t) i], wantR[(size_t) i]) << "block " << block << " sample " << i;
                }
            }
            EXPECT_EQ (minL, wantMinL);
            EXPECT_EQ (minR, stereo ? wantMinR : wantMinL);
        }
        EXPECT_EQ (blockwise.getClampCount(), samplewise.getClampCount());
    }
}
