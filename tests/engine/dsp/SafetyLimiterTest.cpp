#include "engine/dsp/SafetyLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double rate = 48000.0;

struct Stereo
{
    std::vector<float> left, right;

    explicit Stereo (size_t n, float value = 0.0f) : left (n, value), right (n, value) {}

    void run (SafetyLimiter& limiter)
    {
        float* channels[] = { left.data(), right.data() };
        limiter.process (channels, 2, (int) left.size());
    }
};

Stereo loudSine (size_t n)
{
    const auto plus3 = (float) std::pow (10.0, 3.0 / 20.0);
    Stereo s (n);
    for (size_t i = 0; i < n; ++i)
    {
        s.left[i] = plus3 * (float) std::sin (2.0 * pi * 997.0 / rate * (double) i);
        s.right[i] = -0.7f * s.left[i];
    }
    return s;
}
} // namespace

// "Safe" and "Aggro" hold +3 dBFS under the hard limit, then let the gain
// recover with their own time constants (150 ms and 10 ms).
TEST (SafetyLimiter, HoldsHardLimitAndReleasesWithModeTimeConstant)
{
    struct Case
    {
        int mode;
        double seconds;
    };
    for (const Case c : { Case { SafetyLimiter::safe, 0.15 }, Case { SafetyLimiter::aggro, 0.01 } })
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode);
        SafetyLimiter limiter;
        limiter.prepare (rate, rate, c.mode);

        auto loud = loudSine (4800);
        loud.run (limiter);
        float peak = 0.0f;
        for (size_t i = 0; i < loud.left.size(); ++i)
            peak = std::max ({ peak, std::fabs (loud.left[i]), std::fabs (loud.right[i]) });
        EXPECT_LE (peak, SafetyLimiter::hardLimit);
        EXPECT_GT (peak, 0.99f);

        // A quiet constant block shows the gain as output / input.
        const auto tau = (size_t) std::lround (c.seconds * rate);
        Stereo quiet (4 * tau + 10, 0.1f);
        quiet.run (limiter);
        auto gainAt = [&] (size_t i) { return quiet.left[i] / 0.1; };
        EXPECT_LT (gainAt (0), 0.8);
        for (size_t from : { (size_t) 0, tau, 2 * tau })
            EXPECT_NEAR ((1.0 - gainAt (from + tau)) / (1.0 - gainAt (from)), std::exp (-1.0), 0.005) << from;
        for (size_t i = 0; i + 1 < quiet.left.size(); ++i)
        {
            ASSERT_GE (quiet.left[i + 1], quiet.left[i]) << i;
            ASSERT_EQ (quiet.left[i], quiet.right[i]) << "linked gain, sample " << i;
        }

        // Long after the event the limiter is exactly transparent again.
        Stereo later ((size_t) (40 * tau), 0.1f);
        later.run (limiter);
        EXPECT_EQ (later.left.back(), 0.1f);
        EXPECT_EQ (limiter.getLinkedGain(), 1.0f);
    }
}

// Switching to "Off" fades the limiting out over 30 ms (1439 samples at
// 48 kHz); afterwards the audio is untouched, and switching on fades back in.
TEST (SafetyLimiter, OffFadesOverThirtyMilliseconds)
{
    SafetyLimiter limiter;
    limiter.prepare (rate, rate, SafetyLimiter::safe);
    const auto over = (float) std::pow (10.0, 3.0 / 20.0);
    Stereo settle (2000, over);
    settle.run (limiter);
    const float limited = settle.left.back();
    EXPECT_LE (limited, SafetyLimiter::threshold * 1.00001f);

    constexpr int ramp = 1439;
    limiter.update (SafetyLimiter::off, rate);
    Stereo fading (3000, over);
    fading.run (limiter);
    for (int i = 0; i < ramp; ++i)
    {
        // With a steady gain the output is a straight blend from limited to dry.
        const float wet = 1.0f - (float) (i + 1) / (float) ramp;
        ASSERT_NEAR (fading.left[(size_t) i], over + wet * (limited - over), 2.0e-4f) << i;
    }
    for (size_t i = ramp - 1; i < fading.left.size(); ++i)
        ASSERT_EQ (fading.left[i], over) << i;

    Stereo untouched (500, 3.0f);
    untouched.run (limiter);
    for (float v : untouched.left)
        ASSERT_EQ (v, 3.0f);

    limiter.update (SafetyLimiter::safe, rate);
    Stereo back (2000, over);
    back.run (limiter);
    EXPECT_GT (back.left[0], 1.4f);              // barely wet yet
    EXPECT_GT (back.left[ramp / 2], 1.1f);       // half way
    EXPECT_LE (back.left[ramp - 1], SafetyLimiter::hardLimit);
}

// Without a usable host rate the ramps have length 0 and the mode jumps.
TEST (SafetyLimiter, NoHostRateSwitchesAtOnce)
{
    SafetyLimiter limiter;
    limiter.prepare (0.0, 44100.0, SafetyLimiter::safe);
    EXPECT_EQ (limiter.getReleaseSmoother().current, (float) std::exp (-1.0 / (0.15 * 44100.0)));
    limiter.update (SafetyLimiter::off, 44100.0);
    Stereo loud (64, 2.0f);
    loud.run (limiter);
    EXPECT_EQ (loud.left.front(), 2.0f);
    EXPECT_EQ (loud.right.back(), 2.0f);
}

TEST (SafetyLimiter, ModeAndRateUpdates)
{
    SafetyLimiter limiter;
    limiter.prepare (rate, rate, SafetyLimiter::safe);
    const float safe48 = (float) std::exp (-1.0 / (0.15 * rate));
    EXPECT_EQ (limiter.getReleaseSmoother().current, safe48);

    limiter.update (SafetyLimiter::safe, rate + 0.5); // within tolerance: nothing changes
    EXPECT_FALSE (limiter.getReleaseSmoother().isRamping());

    limiter.update (SafetyLimiter::aggro, rate);
    EXPECT_EQ (limiter.getReleaseSmoother().target, (float) std::exp (-1.0 / (0.01 * rate)));
    EXPECT_EQ (limiter.getReleaseSmoother().current, limiter.getReleaseSmoother().target) << "a new release applies at once";
    EXPECT_EQ (limiter.getOnSmoother().target, 1.0f);

    limiter.update (SafetyLimiter::aggro, 44100.0);
    EXPECT_EQ (limiter.getReleaseSmoother().target, (float) std::exp (-1.0 / (0.01 * 44100.0)));
}

// Mono follows its own channel; channels past the second are left alone; a NaN
// sample does not poison the gain.
TEST (SafetyLimiter, MonoExtraChannelsAndNaN)
{
    SafetyLimiter limiter;
    limiter.prepare (rate, rate, SafetyLimiter::safe);
    std::vector<float> mono (256, 1.5f);
    float* monoChannels[] = { mono.data() };
    limiter.process (monoChannels, 1, 256);
    for (float v : mono)
        ASSERT_LE (v, SafetyLimiter::hardLimit);
    EXPECT_LT (limiter.getMonoGain(), 0.7f);
    EXPECT_EQ (limiter.getLinkedGain(), 1.0f);

    limiter.reset();
    std::vector<float> a (256, 0.5f), b (256, 0.5f), c (256, 5.0f);
    a[10] = std::numeric_limits<float>::quiet_NaN();
    b[20] = 2.0f;
    float* channels[] = { a.data(), b.data(), c.data() };
    limiter.process (channels, 3, 256);
    for (float v : c)
        ASSERT_EQ (v, 5.0f);
    EXPECT_TRUE (std::isnan (a[10]));
    EXPECT_TRUE (std::isfinite (limiter.getLinkedGain()));
    EXPECT_LE (b[20], SafetyLimiter::hardLimit);
    EXPECT_LT (a[21], 0.5f * 0.6f); // linked: the right channel's peak pulls the left down too
}
