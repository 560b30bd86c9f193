/*
 * Checks the interpolation taps first as plain numbers, then the running estimator on an impulse
 * and on sines, and last that block processing agrees with single samples. The estimator keeps
 * history between calls, so each signal gets a fresh instance, while the block comparison keeps
 * one pair alive throughout to carry history across block borders.
 */
#include "engine/dsp/TruePeakEstimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
}

TEST (TruePeakEstimator, TapsSumToOneAndAreSymmetric)
{
    const auto taps = TruePeakEstimator::designTaps();
    for (int j = 0; j < TruePeakEstimator::numPhases; ++j)
    {
        double sum = 0.0;
        for (float t : taps[(size_t) j])
            sum += t;
        // A sum of 1 lets a constant signal through at its own level.
        EXPECT_NEAR (sum, 1.0, 1.0e-6) << "phase " << j + 1;
    }
    for (int k = 0; k < TruePeakEstimator::numTaps; ++k)
    {
        // Seen from the other end of the 24-sample window, position 11.25 is 23 - 11.25 = 11.75,
        // so the first and third phases hold the same taps in reverse order. The middle one, at
        // 11.5, mirrors onto itself.
        const auto mirror = (size_t) (TruePeakEstimator::numTaps - 1 - k);
        EXPECT_EQ (taps[1][(size_t) k], taps[1][mirror]) << "half-sample phase, tap " << k;
        EXPECT_EQ (taps[0][(size_t) k], taps[2][mirror]) << "quarter phases mirror, tap " << k;
    }
}

// Each phase must interpolate at 11 + j/4 of its 24-sample window (between the
// samples 12 and 11 steps back), not on the other side of sample 11.
TEST (TruePeakEstimator, PhasesInterpolateBetweenTheTwoCentreSamples)
{
    const auto taps = TruePeakEstimator::designTaps();
    for (double cyclesPerSample : { 0.02, 0.1, 0.2 })
        for (double offset : { 0.0, 0.3, 1.1 })
            for (int j = 1; j <= 3; ++j)
            {
                double dot = 0.0;
                // Tap k multiplies the sample at time k, so tap 0 belongs to the oldest sample.
                // With the order reversed, phase 1 would land on 11.75 instead of 11.25.
                for (int k = 0; k < TruePeakEstimator::numTaps; ++k)
                    dot += taps[(size_t) (j - 1)][(size_t) k] * (float) std::sin (2.0 * pi * cyclesPerSample * k + offset);
                const double expected = std::sin (2.0 * pi * cyclesPerSample * (11.0 + j / 4.0) + offset);
                EXPECT_NEAR (dot, expected, cyclesPerSample < 0.15 ? 2.0e-3 : 1.0e-2)
                    << "frequency " << cyclesPerSample << " offset " << offset << " phase " << j;
            }
}

TEST (TruePeakEstimator, ImpulseIsReportedTwelveSamplesLateAndHeldOneSample)
{
    TruePeakEstimator estimator;
    std::vector<float> estimates;
    for (int i = 0; i < 40; ++i)
        estimates.push_back (estimator.process (i == 5 ? 1.0f : 0.0f));

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (estimates[(size_t) i], 0.0f) << i;
    // The window of output 17 ends at sample 17, which puts the impulse from sample 5 twelve steps
    // back, at position 11.
    EXPECT_GE (estimates[5 + 12], 1.0f);
    EXPECT_GE (estimates[5 + 13], 1.0f); // held for the neighbouring interval
    EXPECT_LT (estimates[5 + 14], 0.5f);
    // Here the impulse is at position 13, 1.25 samples past the last phase at 11.75, so only side
    // lobes of the interpolation reach it.
    EXPECT_LT (estimates[5 + 10], 0.5f);
}

// Sines whose samples miss the crest: the estimate must find the crest.
TEST (TruePeakEstimator, FindsInterSamplePeaksOfSines)
{
    struct Case
    {
        double cyclesPerSample, phase;
    };
    // In the first case the samples fall at 45 and 135 degrees and peak at 0.707, with the crest
    // halfway between them. In the second they fall at 60 and 180 degrees and peak at 0.866, with
    // the crest a quarter of the way along.
    const Case cases[] = { { 0.25, pi / 4.0 }, { 1.0 / 3.0, pi / 3.0 }, { 0.2, 0.3 }, { 0.05, 0.1 }, { 0.4, 0.7 } };
    for (const auto& c : cases)
    {
        TruePeakEstimator estimator;
        float samplePeak = 0.0f;
        float estimatePeak = 0.0f;
        float estimateLow = 10.0f;
        for (int i = 0; i < 2000; ++i)
        {
            const auto x = (float) std::sin (2.0 * pi * c.cyclesPerSample * i + c.phase);
            const float e = estimator.process (x);
            // The sine starts abruptly out of an empty history, and that step could overshoot.
            // Skipping the first 101 samples, far more than one window, keeps it out of the peaks.
            if (i > 100)
            {
                samplePeak = std::max (samplePeak, std::fabs (x));
                estimatePeak = std::max (estimatePeak, e);
                estimateLow = std::min (estimateLow, e);
            }
        }
        std::printf ("sine %.3f cycles/sample: sample peak %.4f, estimate %.4f..%.4f\n", c.cyclesPerSample,
                     samplePeak, estimateLow, estimatePeak);
        EXPECT_GT (estimatePeak, 0.99f) << c.cyclesPerSample;
        EXPECT_LT (estimatePeak, 1.02f) << c.cyclesPerSample;
    }
}

// processBlock gives what process gives sample by sample, bit for bit, for
// blocks of every length (also longer than one pass) and odd values.
TEST (TruePeakEstimator, BlocksMatchSampleBySample)
{
    TruePeakEstimator blockwise, samplewise;
    std::mt19937 rng (21);
    std::uniform_int_distribution<int> length (1, 3 * TruePeakEstimator::blockChunk + 5);
    std::uniform_real_distribution<float> noise (-1.2f, 1.2f);
    for (int block = 0; block < 300; ++block)
    {
        const int n = block % 11 == 0 ? 1 : length (rng);
        std::vector<float> in ((size_t) n), peaks ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            float x = noise (rng);
            // Non-finite input stays in the history for later samples, so both paths must carry it
            // alike, across chunk and block borders too. The reset at block 160 then clears both.
            if (block == 100 && i == 0)
                x = std::numeric_limits<float>::infinity();
            if (block == 150 && i == n / 2)
                x = std::numeric_limits<float>::quiet_NaN();
            if (block > 200 && block < 220)
                x = 0.0f; // exact silence, then a restart
            in[(size_t) i] = x;
        }
        if (block == 160)
        {
            blockwise.reset();
            samplewise.reset();
        }
        blockwise.processBlock (in.data(), peaks.data(), n);
        for (int i = 0; i < n; ++i)
        {
            const float want = samplewise.process (in[(size_t) i]);
            const float got = peaks[(size_t) i];
            // Comparing bits lets equal NaNs pass, where == would fail on them, and still tells -0
            // from +0.
            ASSERT_TRUE (std::memcmp (&got, &want, sizeof got) == 0) << "block " << block << " sample " << i;
        }
    }
}
