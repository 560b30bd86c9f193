/*
 * Tests the clip stage's curves from the drive tables up to the whole per-sample path.
 * updateCoefficients turns mode, drive, switch and rate into a cached set; applyCurve then shapes
 * a sample with that set and with state held per channel and mode. Tests that call applyCurve
 * directly therefore update first, with the same mode. shapeClipSample takes the drive itself and
 * adds emphasis, wet mix and compensation, with stub filters standing in around it.
 */
#include "engine/dsp/ClipCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Stand-ins for the stage's filters: emphasis and output high-pass pass through,
// so a test sees the curve, the wet mix and the compensation alone.
struct PassThroughFilters
{
    // Lets a test prove that emphasis was skipped altogether, which the output cannot show because
    // the stub returns its input.
    int emphasisCalls = 0;
    bool lastTapeFlag = false;
    float processEmphasis (float v, int, bool tape)
    {
        ++emphasisCalls;
        lastTapeFlag = tape;
        return v;
    }
    float processModeBiquads (float w, int) { return w; }
};

// Starts from a default snapshot and sets the DC blocker to a 4.5 ms time constant at the given
// rate: at 44100 Hz that is exp (-1 / 198.45), about 0.99497. Tests then override single fields on
// their own copy.
ClipEngineParams paramsAt (float rate)
{
    ClipEngineParams p = ClipEngineParams::fromSnapshot (DeveloperSnapshot {}, 0, rate, 1, 0.0f);
    p.dcCoeff = (float) std::exp (-1.0 / (0.0045 * rate));
    return p;
}
} // namespace

TEST (ClipCurves, DriveCurvesFollowTheirTables)
{
    struct Row
    {
        float d, wet, intensity, emphasis;
    };
    // The 0.75 row guards the shape between table points: a straight line from 0.5 to 1 would give
    // a wet amount of 0.725, not 0.665761.
    const Row rows[] = {
        { 0.0f, 0.0f, 0.0f, 0.0f },
        { 0.25f, 0.225f, 0.14f, 0.19f },
        { 0.5f, 0.45f, 0.28f, 0.38f },
        { 0.75f, 0.665761f, 0.479723f, 0.606933f },
        { 1.0f, 1.0f, 1.0f, 1.0f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.d);
        EXPECT_NEAR (ClipCurves::wetAmount (r.d), r.wet, 2e-6f);
        EXPECT_NEAR (ClipCurves::intensity (r.d), r.intensity, 2e-6f);
        EXPECT_NEAR (ClipCurves::emphasisAmount (r.d), r.emphasis, 2e-6f);
    }
    // Out-of-range and broken drives are held to 0..1.
    EXPECT_EQ (ClipCurves::wetAmount (-3.0f), 0.0f);
    EXPECT_EQ (ClipCurves::intensity (7.0f), 1.0f);
    EXPECT_EQ (ClipCurves::emphasisAmount (std::nanf ("")), 0.0f);
}

TEST (ClipCurves, RateCorrectedCoefficientsAt44k1And88k2)
{
    // Coefficients marked for rate correction, at drive 0.5 (E = 0.28) and drive 1 (E = 1).
    struct Row
    {
        int mode;
        float d;
        // A pointer to member, so one loop can read a different coefficient for each row.
        float ClipCurves::Coefficients::*field;
        float at44k1;
    };
    using C = ClipCurves::Coefficients;
    const Row rows[] = {
        { ClipCurves::tape, 0.5f, &C::aLow, 0.9524f },    { ClipCurves::tape, 0.5f, &C::aMem, 0.99582f },
        { ClipCurves::tape, 0.5f, &C::aSlew, 0.1153842f }, { ClipCurves::tape, 1.0f, &C::aLow, 0.92f },
        { ClipCurves::tape, 1.0f, &C::aMem, 0.9915f },    { ClipCurves::tape, 1.0f, &C::aSlew, 0.3758716f },
        { ClipCurves::iron, 0.5f, &C::aMem, 0.99632f },   { ClipCurves::iron, 1.0f, &C::aMem, 0.992f },
        { ClipCurves::console, 0.5f, &C::aMem, 0.9892f }, { ClipCurves::console, 1.0f, &C::aMem, 0.982f },
        { ClipCurves::exciter, 0.5f, &C::aLow, 0.9738f }, { ClipCurves::exciter, 1.0f, &C::aLow, 0.945f },
        { ClipCurves::crush, 0.5f, &C::aMem, 0.9816f },   { ClipCurves::crush, 1.0f, &C::aMem, 0.96f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (testing::Message() << "mode " << r.mode << " d " << r.d);
        ClipCurves curves;
        const float base = curves.updateCoefficients (r.mode, r.d, true, 44100.0f).*r.field;
        EXPECT_NEAR (base, r.at44k1, 2e-6f);
        // Reuses the same object on purpose: the rate is the only input that moves, and the cached
        // set must still be refreshed.
        const float doubled = curves.updateCoefficients (r.mode, r.d, true, 88200.0f).*r.field;
        // Two steps at 88.2 kHz must decay as far as one at 44.1 kHz, so the coefficient becomes
        // its square root: 0.92 turns into about 0.95917, and 0.95917 squared is 0.92 again.
        EXPECT_NEAR (doubled, std::sqrt (r.at44k1), 2e-6f);
    }
}

TEST (ClipCurves, KneesAndNormalisers)
{
    using C = ClipCurves::Coefficients;
    struct Row
    {
        int mode;
        float d;
        float C::*field;
        float expected;
    };
    // The expected values hang together: tanh (1.808) is 0.9476 for soft, and atan (3.27) is
    // 1.2740 for tape. Changing one number of such a pair means recomputing the other.
    const Row rows[] = {
        { ClipCurves::soft, 0.5f, &C::k, 1.808f },        { ClipCurves::soft, 0.5f, &C::n, 0.9476282f },
        { ClipCurves::soft, 1.0f, &C::k, 3.5f },          { ClipCurves::tape, 0.5f, &C::k, 3.27f },
        { ClipCurves::tape, 0.5f, &C::n, 1.2740175f },    { ClipCurves::tape, 1.0f, &C::n, 1.4096054f },
        { ClipCurves::diode, 0.5f, &C::kUp, 6.54f },      { ClipCurves::diode, 0.5f, &C::kDown, 9.46f },
        { ClipCurves::console, 1.0f, &C::k, 6.8f },       { ClipCurves::exciter, 0.5f, &C::k, 5.62f },
        { ClipCurves::crush, 1.0f, &C::kUp, 12.0f },      { ClipCurves::crush, 1.0f, &C::kDown, 17.0f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (testing::Message() << "mode " << r.mode << " d " << r.d);
        ClipCurves curves;
        EXPECT_NEAR (curves.updateCoefficients (r.mode, r.d, true, 48000.0f).*r.field, r.expected, 2e-5f);
    }
}

TEST (ClipCurves, DriveSwitchOffZeroesWetAndIntensity)
{
    ClipCurves curves;
    const auto& c = curves.updateCoefficients (ClipCurves::soft, 1.0f, false, 44100.0f);
    EXPECT_EQ (c.wet, 0.0f);
    EXPECT_EQ (c.intensity, 0.0f);
    // The cache follows the switch back on without any other input moving.
    EXPECT_EQ (curves.updateCoefficients (ClipCurves::soft, 1.0f, true, 44100.0f).wet, 1.0f);
}

TEST (ClipCurves, HardAtFullPushReachesTheRail)
{
    ClipCurves curves;
    auto p = paramsAt (44100.0f);
    curves.updateCoefficients (ClipCurves::hard, 1.0f, true, 44100.0f); // E = 1, push 2.5: gain 3.5
    // 0.3 * 3.5 = 1.05 is cut to the rail, while 0.2 * 3.5 = 0.7 stays below it and shows the
    // plain gain.
    EXPECT_FLOAT_EQ (curves.applyCurve (ClipCurves::hard, 0, p, 0.3f, 0.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ (curves.applyCurve (ClipCurves::hard, 0, p, 0.2f, 0.0f, 0.0f), 0.7f);
}

TEST (ClipCurves, MismatchPushesLeftUpAndRightDown)
{
    ClipCurves curves;
    auto p = paramsAt (44100.0f);
    p.mismatch = 0.05f;
    // Without push the hard curve has unity gain, so only the mismatch is left: 0.5 * 1.05 on
    // channel 0 and 0.5 * 0.95 on channel 1.
    p.push = 0.0f;
    curves.updateCoefficients (ClipCurves::hard, 0.3f, true, 44100.0f);
    EXPECT_FLOAT_EQ (curves.applyCurve (ClipCurves::hard, 0, p, 0.5f, 0.0f, 0.0f), 0.525f);
    EXPECT_FLOAT_EQ (curves.applyCurve (ClipCurves::hard, 1, p, 0.5f, 0.0f, 0.0f), 0.475f);
}

TEST (ClipCurves, AsymmetricModesMapSilenceToZeroWhateverTheBias)
{
    const int modes[] = { ClipCurves::tube, ClipCurves::diode, ClipCurves::fet, ClipCurves::crush };
    // The three low bits of switches stand for static bias, dynamic bias and memory, so 0 to 7
    // covers each combination; 5, for example, is static bias with memory. Every combination gets
    // new curves, so no state leaks between them.
    for (int mode : modes)
        for (int switches = 0; switches < 8; ++switches)
            for (float env : { 0.0f, 0.6f })
            {
                SCOPED_TRACE (testing::Message() << "mode " << mode << " switches " << switches << " env " << env);
                ClipCurves curves;
                auto p = paramsAt (44100.0f);
                p.staticBiasOn = (switches & 1) != 0;
                p.dynBiasOn = (switches & 2) != 0;
                p.memoryOn = (switches & 4) != 0;
                curves.updateCoefficients (mode, 1.0f, true, 44100.0f);
                float v = curves.applyCurve (mode, 0, p, 0.0f, env, 0.0f);
                if (! p.memoryOn)
                {
                    EXPECT_EQ (v, 0.0f); // the bias point is subtracted exactly
                }
                // One second is over 200 time constants of the 4.5 ms blocker, ample for any
                // offset to fade below the tolerance.
                for (int n = 0; n < 44100; ++n)
                    v = curves.applyCurve (mode, 0, p, 0.0f, env, 0.0f);
                EXPECT_NEAR (v, 0.0f, 1e-6f); // what memory adds, the DC blocker removes
            }
}

TEST (ClipCurves, TapeWithoutSlewAndMemoryKeepsOnlyTheLowFollower)
{
    ClipCurves curves;
    auto p = paramsAt (48000.0f);
    p.memoryOn = false;
    p.slewOn = false;
    curves.updateCoefficients (ClipCurves::tape, 0.8f, true, 48000.0f);
    for (int n = 0; n < 1000; ++n)
        curves.applyCurve (ClipCurves::tape, 0, p, 0.7f * std::sin (0.05f * (float) n), 0.3f, 0.1f);
    const auto& s = curves.state (0, ClipCurves::tape);
    // Exact zeros show that the switched-off parts never wrote their state, rather than merely
    // being left out of the output. The non-zero low follower proves that the curve did run.
    EXPECT_EQ (s.memoryState, 0.0f);
    EXPECT_EQ (s.slewState, 0.0f);
    EXPECT_NE (s.lowState, 0.0f);
}

TEST (ClipCurves, ModesKeepTheirOwnMemoryUntilReset)
{
    ClipCurves curves;
    auto p = paramsAt (44100.0f);
    curves.updateCoefficients (ClipCurves::console, 1.0f, true, 44100.0f);
    for (int n = 0; n < 100; ++n)
        curves.applyCurve (ClipCurves::console, 1, p, 0.8f, 0.0f, 0.0f);
    // Copied by value, so the later calls cannot change the number they are compared with.
    const float remembered = curves.state (1, ClipCurves::console).memoryState;
    ASSERT_GT (remembered, 0.0f);

    curves.updateCoefficients (ClipCurves::iron, 1.0f, true, 44100.0f);
    // The opposite sign makes sharing visible: if iron used console's state, 100 samples at -0.8
    // would pull the remembered value away.
    for (int n = 0; n < 100; ++n)
        curves.applyCurve (ClipCurves::iron, 1, p, -0.8f, 0.5f, 0.0f);
    EXPECT_EQ (curves.state (1, ClipCurves::console).memoryState, remembered);
    EXPECT_EQ (curves.state (0, ClipCurves::console).memoryState, 0.0f);

    curves.reset();
    EXPECT_EQ (curves.state (1, ClipCurves::console).memoryState, 0.0f);
    EXPECT_EQ (curves.state (1, ClipCurves::iron).memoryState, 0.0f);
}

TEST (ClipCurves, ShapeSkipsEverythingAtZeroDrive)
{
    ClipCurves curves;
    PassThroughFilters filters;
    const auto p = paramsAt (44100.0f);
    for (int mode = 0; mode < ClipCurves::numModes; ++mode)
    {
        SCOPED_TRACE (mode);
        // d = 0: D = E = 0, so neither curve, emphasis nor compensation apply.
        EXPECT_EQ (curves.shapeClipSample (mode, 0, p, 0.37f, 0.0f, 0.5f, 0.2f, 0.25f, filters), 0.37f);
        // The rail holds even without drive: 1.7 comes out as 1.0. Had the 0.25 compensation been
        // applied, the result would be 0.25 or 0.425 instead.
        EXPECT_EQ (curves.shapeClipSample (mode, 0, p, 1.7f, 0.0f, 0.5f, 0.2f, 0.25f, filters), 1.0f);
    }
    EXPECT_EQ (filters.emphasisCalls, 0);
}

TEST (ClipCurves, ShapeMixesByWetAmountAndCompensates)
{
    ClipCurves curves;
    PassThroughFilters filters;
    auto p = paramsAt (44100.0f);
    // Unity gain in the hard curve keeps the sums below simple; the default push would lift 0.4
    // before the mix.
    p.push = 0.0f;
    // "Hard" at d = 0.25: D = 0.225, the curve leaves 0.4 alone, compensation 0.5.
    EXPECT_NEAR (curves.shapeClipSample (ClipCurves::hard, 0, p, 0.4f, 0.25f, 0.0f, 0.0f, 0.5f, filters), 0.2f, 1e-7f);
    // Over the rail: x = 2 is clipped to 1, w = (2 + 0.225 * (1 - 2)) * 0.5.
    EXPECT_NEAR (curves.shapeClipSample (ClipCurves::hard, 0, p, 2.0f, 0.25f, 0.0f, 0.0f, 0.5f, filters), 0.8875f, 1e-6f);
    // The tape low-pass only joins in "Tape" with drive above zero.
    curves.shapeClipSample (ClipCurves::tape, 0, p, 0.4f, 0.25f, 0.0f, 0.0f, 1.0f, filters);
    // The stub remembers only its latest call, so each flag is read before the next sample is
    // shaped. Both calls use the same drive, leaving the mode as the only difference.
    EXPECT_TRUE (filters.lastTapeFlag);
    curves.shapeClipSample (ClipCurves::soft, 0, p, 0.4f, 0.25f, 0.0f, 0.0f, 1.0f, filters);
    EXPECT_FALSE (filters.lastTapeFlag);
}

TEST (ClipCurves, EveryCurveStaysInsideTheRails)
{
    auto p = paramsAt (96000.0f);
    for (int mode = 0; mode < ClipCurves::numModes; ++mode)
    {
        SCOPED_TRACE (mode);
        // One object serves all three drives, so state built up at a lower drive carries into the
        // next, as when the drive is turned up mid-signal.
        ClipCurves curves;
        for (float d : { 0.1f, 0.6f, 1.0f })
        {
            curves.updateCoefficients (mode, d, true, 96000.0f);
            for (int n = 0; n < 2000; ++n)
            {
                // A slow sine of amplitude 5 with every seventh sample 20 times larger, so inputs
                // reach about 100 and jump abruptly. Alternating channels and a stepping envelope
                // exercise the bias and memory paths too.
                const float x = 5.0f * std::sin (0.013f * (float) n) * ((n % 7) == 0 ? 20.0f : 1.0f);
                const float v = curves.applyCurve (mode, n & 1, p, x, (float) (n % 10) / 9.0f, (float) (n % 5));
                ASSERT_TRUE (std::isfinite (v));
                // DC-blocked modes may step past the rail by the blocker's memory, never far.
                ASSERT_LE (std::fabs (v), 2.0f + 1e-6f);
            }
        }
    }
}
