/*
 * Drives the Biquad filter from outside, through its design, process and state calls. Responses
 * are checked twice: as magnitudeAt reports them after design, and as the peak of a sine sent
 * through process. Other cases pin down when design reports new coefficients, and that unusable
 * inputs or a 0 dB peak hand samples on unchanged. Transparency depends on both the design and the
 * stored state, so the last case runs design, process and clear in a fixed order.
 */
#include "engine/dsp/Biquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
double db (double gain) { return 20.0 * std::log10 (gain); }
} // namespace

TEST (Biquad, CookbookResponses)
{
    struct Row
    {
        const char* what;
        Biquad::Type type;
        double rate, freq, q, gain;
        double probe, expectedDb;
    };
    // At its corner a second-order pass filter has a gain equal to Q, so 0.707 gives -3.01 dB. The
    // -40 dB row probes 10 Hz under a 100 Hz corner, exactly one decade down.
    const Row rows[] = {
        { "high-pass 3 dB down at its corner", Biquad::Type::highPass, 44100, 15, 0.707, 0, 15, -3.01 },
        { "high-pass passes the top", Biquad::Type::highPass, 44100, 15, 0.707, 0, 5000, 0.0 },
        { "high-pass, 40 dB per decade below", Biquad::Type::highPass, 48000, 100, 0.707, 0, 10, -40.0 },
        { "low-pass 3 dB down at its corner", Biquad::Type::lowPass, 44100, 10000, 0.707, 0, 10000, -3.01 },
        { "low-pass passes the bottom", Biquad::Type::lowPass, 44100, 10000, 0.707, 0, 50, 0.0 },
        { "peaking boost at its centre", Biquad::Type::peaking, 44100, 2800, 0.65, 1.6, 2800, 1.6 },
        { "peaking cut at its centre", Biquad::Type::peaking, 96000, 9000, 0.65, -0.8, 9000, -0.8 },
        { "peaking leaves far frequencies", Biquad::Type::peaking, 44100, 2800, 0.65, 6, 20, 0.0 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        Biquad f;
        EXPECT_TRUE (f.design (r.type, r.rate, r.freq, r.q, r.gain));
        EXPECT_NEAR (db (f.magnitudeAt (r.probe)), r.expectedDb, 0.02);
    }
}

TEST (Biquad, ProcessingMatchesTheDesignedResponse)
{
    Biquad f;
    f.design (Biquad::Type::peaking, 48000, 1000, 0.5, 6.0);
    double peak = 0.0;
    for (int n = 0; n < 48000; ++n)
    {
        const double y = f.process (std::sin (2.0 * M_PI * 1000.0 * n / 48000.0));
        // Skips the first half second so the start-up transient cannot count as the peak. At 48
        // samples per cycle the sine's crest falls on a sample, so no peak is lost between
        // samples.
        if (n > 24000)
            peak = std::max (peak, std::fabs (y));
    }
    EXPECT_NEAR (db (peak), 6.0, 0.01);
}

TEST (Biquad, RedesignsOnlyBeyondTheTolerances)
{
    struct Row
    {
        const char* what;
        Biquad::Type type;
        double rate, freq, q, gain;
        bool redesigned;
    };
    const Row rows[] = {
        { "same inputs", Biquad::Type::peaking, 44100, 1000, 0.5, 2.0, false },
        { "rate within 0.01 Hz", Biquad::Type::peaking, 44100.009, 1000, 0.5, 2.0, false },
        { "frequency within 0.1 Hz", Biquad::Type::peaking, 44100, 1000.09, 0.5, 2.0, false },
        { "Q within 0.001", Biquad::Type::peaking, 44100, 1000, 0.5009, 2.0, false },
        { "gain within 0.001 dB", Biquad::Type::peaking, 44100, 1000, 0.5, 2.0009, false },
        { "rate moved", Biquad::Type::peaking, 44100.02, 1000, 0.5, 2.0, true },
        { "frequency moved", Biquad::Type::peaking, 44100, 1000.2, 0.5, 2.0, true },
        { "Q moved", Biquad::Type::peaking, 44100, 1000, 0.502, 2.0, true },
        { "gain moved", Biquad::Type::peaking, 44100, 1000, 0.5, 2.002, true },
        { "type changed", Biquad::Type::lowPass, 44100, 1000, 0.5, 2.0, true },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        // A fresh filter per row keeps the baseline fixed; small moves would otherwise add up from
        // row to row.
        Biquad f;
        f.design (Biquad::Type::peaking, 44100, 1000, 0.5, 2.0);
        EXPECT_EQ (f.design (r.type, r.rate, r.freq, r.q, r.gain), r.redesigned);
    }
    Biquad f;
    f.design (Biquad::Type::highPass, 44100, 15, 0.707);
    // Repeating the same inputs would normally return false, so the true below can only come from
    // invalidate.
    f.invalidate();
    EXPECT_TRUE (f.design (Biquad::Type::highPass, 44100, 15, 0.707));
}

TEST (Biquad, UnusableDesignsPassTheSignalThrough)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row
    {
        const char* what;
        double rate, freq, q, gain;
    };
    const Row rows[] = {
        { "no rate", 0, 1000, 0.7, 0 },    { "negative frequency", 44100, -5, 0.7, 0 },
        { "zero Q", 44100, 1000, 0, 0 },   { "NaN gain", 44100, 1000, 0.7, nan },
        { "infinite frequency", 44100, std::numeric_limits<double>::infinity(), 0.7, 0 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        Biquad f;
        f.design (Biquad::Type::peaking, r.rate, r.freq, r.q, r.gain);
        // Compared exactly: the second sample must not carry anything over from the first, and
        // -3.0 shows that nothing is clamped either.
        EXPECT_EQ (f.process (0.25), 0.25);
        EXPECT_EQ (f.process (-3.0), -3.0);
        EXPECT_TRUE (f.isTransparent());
    }
}

TEST (Biquad, ZeroGainPeakingIsAnExactPassThrough)
{
    Biquad f;
    f.design (Biquad::Type::peaking, 44100, 1000, 0.707, 0.0);
    EXPECT_TRUE (f.isTransparent());
    for (double x : { 0.3, -0.9, 1.0e-3 })
        EXPECT_EQ (f.process (x), x);
    // Asked again after processing, because samples that pass through must not leave state behind
    // that ends the transparency.
    EXPECT_TRUE (f.isTransparent());
    // With a state left over from a boost it is no longer skipped until cleared.
    f.design (Biquad::Type::peaking, 44100, 1000, 0.707, 3.0);
    // One non-zero sample under the 3 dB boost is enough to fill the state, and the redesign to 0
    // dB keeps it.
    f.process (0.5);
    f.design (Biquad::Type::peaking, 44100, 1000, 0.707, 0.0);
    EXPECT_FALSE (f.isTransparent());
    f.clear();
    EXPECT_TRUE (f.isTransparent());
}
