// The stuck-signal rule: a chain frozen at a DC level while its input plays is
// reset after T samples; legitimately clipped audio never is.
#include <gtest/gtest.h>

#include "engine/dsp/StuckSignalDetector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace
{
constexpr double twoPi = 6.283185307179586;

// Deterministic "music": three partials with slowly moving levels plus noise,
// crossing zero all the time, scaled by the rate so it works at 1 kHz too.
struct Music
{
    double rate;
    std::uint32_t seed = 12345u;

    float operator() (long long i) noexcept
    {
        const double t = (double) i / rate;
        seed = seed * 1664525u + 1013904223u;
        const double noise = ((double) (seed >> 8) / 16777216.0 - 0.5) * 0.02;
        const double env = 0.6 + 0.4 * std::sin (twoPi * 1.3 * t);
        return (float) (env * (0.3 * std::sin (twoPi * 0.005 * rate * t) + 0.2 * std::sin (twoPi * 0.0123 * rate * t)
                               + 0.1 * std::sin (twoPi * 0.031 * rate * t))
                        + noise);
    }
};

float dbToGain (double db) { return (float) std::pow (10.0, db / 20.0); }

struct RunResult
{
    long long firedAt = -1;   // sample index of the detection, -1 if none
    long long runStart = -1;  // first sample of the run that led to it
    int longestRun = 0;
};

// Runs the detector sample by sample (so the exact sample of detection is known)
// over `length` samples of a chain model giving (out, dry) per channel.
RunResult runDetector (StuckSignalDetector& detector, int channels, long long length,
                       const std::function<void (long long, float* out, float* dry)>& chain,
                       const float* ceilingValue, bool active = true)
{
    RunResult r;
    long long currentRunStart = -1;
    for (long long i = 0; i < length; ++i)
    {
        float out[2] = {}, dry[2] = {};
        chain (i, out, dry);
        const float* o[2] = { &out[0], &out[1] };
        const float* d[2] = { &dry[0], &dry[1] };
        const bool fired = detector.process (o, d, channels, 1, ceilingValue, active);

        const int run = std::max (detector.getRun (0), detector.getRun (1));
        if (run == 1 && currentRunStart < 0)
            currentRunStart = i;
        if (run == 0 && ! fired)
            currentRunStart = -1;
        r.longestRun = std::max (r.longestRun, run);
        if (fired)
        {
            r.firedAt = i;
            r.runStart = currentRunStart;
            return r;
        }
    }
    return r;
}

struct RateCase
{
    double rate;
    int limit;
};

TEST (StuckSignalDetector, FrozenOutputWhileMusicPlaysIsFoundAfterLimit)
{
    const RateCase cases[] = { { 44100.0, 22050 }, { 8000.0, 4000 }, { 1000.0, 1024 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        StuckSignalDetector detector;
        detector.prepare (c.rate);
        ASSERT_EQ (detector.getLimit(), c.limit);

        const float ceiling = dbToGain (-0.0001); // "Ceiling" at 0 dB
        Music music { c.rate };
        const auto r = runDetector (detector, 1, (long long) (3 * c.rate) + 3 * c.limit,
                                    [&] (long long i, float* out, float* dry) {
                                        dry[0] = music (i);
                                        out[0] = 0.3f;
                                    },
                                    &ceiling);
        ASSERT_GE (r.firedAt, 0);
        EXPECT_EQ (r.firedAt - r.runStart + 1, c.limit);
        EXPECT_EQ (detector.getRun (0), 0); // the state starts over for the reset chain

        // In 512-sample blocks it fires in the block holding that same sample.
        StuckSignalDetector blockwise;
        blockwise.prepare (c.rate);
        Music again { c.rate };
        std::vector<float> out (512, 0.3f), dry (512);
        long long firedBlockStart = -1;
        for (long long start = 0; start <= r.firedAt && firedBlockStart < 0; start += 512)
        {
            for (int k = 0; k < 512; ++k)
                dry[(size_t) k] = again (start + k);
            const float* o[1] = { out.data() };
            const float* d[1] = { dry.data() };
            const std::vector<float> ceilings (512, ceiling);
            if (blockwise.process (o, d, 1, 512, ceilings.data(), true))
                firedBlockStart = start;
        }
        EXPECT_EQ (firedBlockStart, r.firedAt - r.firedAt % 512);
    }
}

TEST (StuckSignalDetector, StereoFrozenChannelAndSilentInputAreFound)
{
    const float ceiling = 1.0f;
    {
        StuckSignalDetector detector;
        detector.prepare (44100.0);
        Music ml { 44100.0 }, mr { 44100.0, 999u };
        const auto r = runDetector (detector, 2, 44100 * 2,
                                    [&] (long long i, float* out, float* dry) {
                                        dry[0] = ml (i);
                                        dry[1] = mr (i + 1234);
                                        out[0] = dry[0];  // the right channel is the stuck one
                                        out[1] = -0.4f;
                                    },
                                    &ceiling);
        EXPECT_GE (r.firedAt, 0);
    }
    {
        // A chain that turns silence into a DC level is broken whatever its settings.
        StuckSignalDetector detector;
        detector.prepare (44100.0);
        const auto r = runDetector (detector, 1, 44100 * 2,
                                    [&] (long long, float* out, float* dry) {
                                        dry[0] = 0.0f;
                                        out[0] = 0.3f;
                                    },
                                    &ceiling);
        EXPECT_GE (r.firedAt, 0);
    }
}

// Legitimate clipping: 0.5 + 0.05 sin 1 kHz through "Hard" at a -12 dB ceiling
// sits at the ceiling while the input moves. It must never be reset, by either
// rule on its own: without the ceiling the frozen run reaches the limit (a
// test of output and input levels alone would fire here) but the one-sided
// input explains it.
TEST (StuckSignalDetector, ClippedDcOffsetInputIsNeverReset)
{
    const double rate = 44100.0;
    const float c = dbToGain (-12.0001);
    auto hardClip = [c] (float x) { return std::clamp (x, -c, c); };

    struct Case
    {
        const char* name;
        bool passCeiling;
        int channels;
    };
    const Case cases[] = { { "mono, ceiling known", true, 1 },
                           { "mono, no ceiling", false, 1 },
                           { "stereo, no ceiling", false, 2 } };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        StuckSignalDetector detector;
        detector.prepare (rate);
        const auto r = runDetector (detector, k.channels, (long long) (5 * rate),
                                    [&] (long long i, float* out, float* dry) {
                                        const float x = (float) (0.5 + 0.05 * std::sin (twoPi * 1000.0 * (double) i / rate));
                                        dry[0] = dry[1] = x;
                                        out[0] = out[1] = hardClip (x);
                                    },
                                    k.passCeiling ? &c : nullptr);
        EXPECT_EQ (r.firedAt, -1);
        if (! k.passCeiling)
            EXPECT_EQ (r.longestRun, detector.getLimit());
        else
            EXPECT_EQ (r.longestRun, 0);
    }
}

TEST (StuckSignalDetector, DcInputPassedThroughIsNotStuck)
{
    StuckSignalDetector detector;
    detector.prepare (44100.0);
    const float ceiling = 1.0f;
    const auto r = runDetector (detector, 1, 44100 * 3,
                                [&] (long long, float* out, float* dry) {
                                    dry[0] = 0.3f;
                                    out[0] = 0.3f;
                                },
                                &ceiling);
    EXPECT_EQ (r.firedAt, -1);
    EXPECT_EQ (r.longestRun, 0);
}

// Mid/side can turn two inputs that both cross zero into a one-sided signal:
// identical music on both sides with a DC difference, side only, clipped.
TEST (StuckSignalDetector, SideOnlyClippingOfOffsetPairIsNotReset)
{
    StuckSignalDetector detector;
    detector.prepare (44100.0);
    Music music { 44100.0 };
    const float c = 0.25f;
    const auto r = runDetector (detector, 2, 44100 * 3,
                                [&] (long long i, float* out, float* dry) {
                                    const float s = music (i);
                                    dry[0] = s + 0.1f;
                                    dry[1] = s - 0.1f;
                                    const float side = 50.0f * (dry[0] - dry[1]);
                                    out[0] = std::clamp (side, -c, c);
                                    out[1] = std::clamp (-side, -c, c);
                                },
                                nullptr);
    EXPECT_EQ (r.firedAt, -1);
    EXPECT_EQ (r.longestRun, detector.getLimit());
}

// A front-end low-pass can hold a zero-crossing input at one polarity; the
// output then sits at the clip level (ceiling times output gain), which
// is never taken as stuck.
TEST (StuckSignalDetector, OutputAtClipLevelIsNotReset)
{
    const double rate = 44100.0;
    const float c = dbToGain (-6.0001);
    std::vector<float> ceiling (1, c), gain (1, dbToGain (4.0));

    StuckSignalDetector detector;
    detector.prepare (rate);
    // A low-passed, hugely amplified chain clipped at the ceiling; returns
    // whether the detector fired within three seconds.
    int longestRun = 0;
    const auto runChain = [&] (bool clipLevelKnown) {
        detector.reset();
        float lowState = 0.0f;
        for (long long i = 0; i < (long long) (3 * rate); ++i)
        {
            const float x = 0.01f + 0.5f * (float) std::sin (twoPi * 5000.0 * (double) i / rate);
            lowState += 0.0007f * (x - lowState);
            float y = std::clamp (1000.0f * lowState, -c, c) * gain[0];
            const float* o[1] = { &y };
            const float* d[1] = { &x };
            const bool fired = clipLevelKnown ? detector.process (o, d, 1, 1, ceiling.data(), true, gain.data())
                                              : detector.process (o, d, 1, 1, nullptr, true);
            longestRun = std::max (longestRun, detector.getRun (0));
            if (fired)
                return true;
        }
        return false;
    };

    EXPECT_FALSE (runChain (true));
    EXPECT_EQ (longestRun, 0);

    // The same chain without the clip level known is reset: the input crosses zero.
    EXPECT_TRUE (runChain (false));
}

// In "HQ"/"ULTRA" the output lags the dry input: a clipped DC-offset signal
// followed by music keeps the output frozen for the latency after the input
// starts crossing zero. That transition must not fire.
TEST (StuckSignalDetector, LatencyAfterLegitimateClippingDoesNotFire)
{
    const double rate = 44100.0;
    const int latency = 300;
    const float c = dbToGain (-12.0001);
    std::vector<float> history;
    Music music { rate };

    for (const bool passCeiling : { false, true })
    {
        SCOPED_TRACE (passCeiling);
        StuckSignalDetector detector;
        detector.prepare (rate, latency);
        history.clear();
        const auto r = runDetector (detector, 1, (long long) (3 * rate),
                                    [&] (long long i, float* out, float* dry) {
                                        const bool beforeMusic = i < (long long) (1.5 * rate);
                                        const float x = beforeMusic ? (float) (0.5 + 0.05 * std::sin (twoPi * 1000.0 * (double) i / rate))
                                                                   : music (i);
                                        history.push_back (x);
                                        const float delayed = i >= latency ? history[(size_t) (i - latency)] : 0.0f;
                                        dry[0] = x;
                                        out[0] = std::clamp (4.0f * delayed, -c, c);
                                    },
                                    passCeiling ? &c : nullptr);
        EXPECT_EQ (r.firedAt, -1);
    }
}

TEST (StuckSignalDetector, InactiveNeverFiresAndClearsTheRun)
{
    StuckSignalDetector detector;
    detector.prepare (8000.0);
    const float ceiling = 1.0f;
    Music music { 8000.0 };
    auto stuckChain = [&] (long long i, float* out, float* dry) {
        dry[0] = music (i);
        out[0] = 0.3f;
    };
    EXPECT_EQ (runDetector (detector, 1, 8000 * 4, stuckChain, &ceiling, false).firedAt, -1);

    // Active long enough to build a run, then one inactive block clears it.
    const auto partial = runDetector (detector, 1, 4000, stuckChain, &ceiling, true);
    ASSERT_EQ (partial.firedAt, -1);
    ASSERT_GT (detector.getRun (0), 0);
    float y = 0.3f, x = 0.1f;
    const float* o[1] = { &y };
    const float* d[1] = { &x };
    EXPECT_FALSE (detector.process (o, d, 1, 1, &ceiling, false));
    EXPECT_EQ (detector.getRun (0), 0);
}

// Non-finite pairs are skipped, not folded into the running values (a NaN there
// would silence the detector for good).
TEST (StuckSignalDetector, NonFiniteSamplesAreSkipped)
{
    StuckSignalDetector detector;
    detector.prepare (8000.0);
    const float ceiling = 1.0f;
    Music music { 8000.0 };
    const auto r = runDetector (detector, 1, 8000 * 4,
                                [&] (long long i, float* out, float* dry) {
                                    dry[0] = (i % 11 == 0) ? INFINITY : music (i);
                                    out[0] = (i % 7 == 0) ? std::nanf ("") : 0.3f;
                                },
                                &ceiling);
    EXPECT_GE (r.firedAt, 0);

    float y = 0.3f, x = 0.1f;
    const float* o[1] = { &y };
    const float* d[1] = { &x };
    EXPECT_FALSE (detector.process (o, d, 0, 1, &ceiling, true));
    EXPECT_FALSE (detector.process (nullptr, d, 1, 1, &ceiling, true));
}
} // namespace
