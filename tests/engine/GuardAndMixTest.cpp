// The chain's last stages as the host hears them: guard, delta listen, bypass
// crossfade, switch fade and meters.
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>
#include <limits>

using namespace testing_support;

TEST (ChainGuard, BadInputSamplesBecomeSilenceAndTheRestPlays)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row { float bad; bool replaced; };
    // The last two rows pin the limit: a magnitude of 64 still counts as signal and is clipped,
    // while 64.0001 is replaced by silence.
    for (const auto& r : { Row { nan, true }, Row { inf, true }, Row { -inf, true }, Row { 100.0f, true },
                           Row { 64.0001f, true }, Row { 64.0f, false } })
    {
        ProcessorHarness h;
        h.setParam ("SafeLimiterMode", 0.0f);
        h.setParam ("Ceiling", -48.0f); // everything clips: output is +-ceiling or 0
        h.prepare (48000.0, 256);
        auto input = makeSine (2, 256, 48000.0, 1000.0, 0.5f);
        input.setSample (0, 100, r.bad);
        input.setSample (1, 100, r.bad);
        h.process (input);
        ASSERT_TRUE (allFinite (input)) << r.bad;
        // About 0.00398. Since the tolerance is 1e-6, a clipped sample and a replaced one, which
        // is exactly 0, cannot be confused.
        const float ceiling = std::pow (10.0f, (-48.0f - 0.0001f) / 20.0f);
        if (r.replaced)
            EXPECT_EQ (input.getSample (0, 100), 0.0f) << r.bad;
        else
            EXPECT_NEAR (input.getSample (0, 100), ceiling, 1.0e-6f);
        EXPECT_NEAR (std::abs (input.getSample (0, 99)), ceiling, 1.0e-6f) << "neighbours play normally";
    }
}

TEST (ChainGuard, CorruptStateMutesThenFadesBackIn)
{
    ProcessorHarness h;
    h.setParam ("SafeLimiterMode", 0.0f);
    h.prepare (48000.0, 64);
    auto warm = makeSine (2, 4800, 48000.0, 440.0, 0.5f);
    h.run (warm, 64);

    // A poisoned output gain (as a corrupted state would leave it).
    auto& gain = h.probe().chain().outputGain;
    // Both values are poisoned because a ramp towards a bad target could never bring the gain back
    // to a number by itself.
    gain.current = std::numeric_limits<float>::quiet_NaN();
    gain.target = std::numeric_limits<float>::quiet_NaN();

    const auto input = makeSine (2, 9600, 48000.0, 440.0, 0.5f);
    const auto out = h.run (input, 64);
    ASSERT_TRUE (allFinite (out));
    EXPECT_LT (out.getMagnitude (0, 64, 1300), 1.0e-6f) << "muted while the state is bad";
    // Once the gain settles, the output fades in over 8 ms and plays on.
    EXPECT_NEAR (out.getMagnitude (0, 6000, 3600), 0.5f, 0.01f);
    // The last faulty sub-block is faded out; the next one starts the 8 ms fade-in.
    const int firstSound = firstAbove (out, 1.0e-4f);
    ASSERT_GT (firstSound, 0);
    // Rounds to the next multiple of 64 after the first sound, even when that sound starts a
    // block: 1410 and 1408 both give 1472.
    const int firstClean = (firstSound / 64 + 1) * 64;
    EXPECT_LT (std::abs (out.getSample (0, firstClean - 1)), 0.02f);
    // 384 samples are 8 ms at 48000. Only an upper bound can be checked, as the sine may be near
    // zero at a given sample: 0.0023 at k = 0, rising to about 0.48 at k = 368.
    for (int k = 0; k < 384; k += 16)
        EXPECT_LE (std::abs (out.getSample (0, firstClean + k)), (k + 1) / 384.0f * 0.5f + 1.0e-3f) << k;
}

TEST (ChainGuard, ClippedDcOffsetInputIsNeverReset)
{
    ProcessorHarness h;
    h.setParam ("Ceiling", -12.0f);
    h.prepare (48000.0, 512);
    // The input moves between 0.45 and 0.55, above the ceiling of about 0.251 throughout, so the
    // output is almost constant. Three seconds give a guard that took this for a fault time to
    // act.
    const auto input = makeSine (2, 48000 * 3, 48000.0, 1000.0, 0.05f, 0.5f);
    const auto out = h.run (input, 512);
    const float ceiling = std::pow (10.0f, (-12.0f - 0.0001f) / 20.0f);
    float lowest = 1.0f;
    for (int i = 4800; i < out.getNumSamples(); ++i)
        lowest = juce::jmin (lowest, out.getSample (0, i));
    EXPECT_GT (lowest, 0.95f * ceiling) << "no drop-out";
    EXPECT_EQ (h.probe().chain().dspResetCount, 0u);
}

TEST (DeltaListen, NullsAgainstTheChainAtZero)
{
    ProcessorHarness h;
    h.proc().getInterfaceFlags().deltaListen.store (true);
    h.prepare (48000.0, 512);
    const auto input = makeSine (2, 9600, 48000.0, 997.0, 0.3f);
    const auto out = h.run (input, 512);
    EXPECT_LT (out.getMagnitude (0, 1000, 8600), 1.0e-6f);
    EXPECT_LT (out.getMagnitude (1, 1000, 8600), 1.0e-6f);
}

TEST (DeltaListen, LeavesOnlyTheOversamplersResidueAtLowFrequencies)
{
    for (int os : { 1, 2 })
    {
        ProcessorHarness h;
        h.setParam ("Oversampling", (float) os);
        h.proc().getInterfaceFlags().deltaListen.store (true);
        h.prepare (48000.0, 512);
        const auto input = makeSine (2, 24000, 48000.0, 100.0, 0.3f);
        const auto out = h.run (input, 512);
        // The limit also catches misalignment: a dry signal one sample off would leave about
        // 0.0039 at 100 Hz.
        EXPECT_LT (out.getMagnitude (0, 4800, 19200), 0.003f) << os; // below -40 dB of the signal
    }
}

TEST (BypassParameter, CrossfadesToTheExactlyDelayedInput)
{
    ProcessorHarness h;
    h.setParam ("Oversampling", 2.0f);
    // Full drive and clipping make the processed signal unlike the input, so an exact match can
    // only come from the delayed dry path.
    h.setParam ("Drive", 100.0f);
    h.setParam ("ClipMode", 3.0f);
    h.prepare (48000.0, 256);
    h.setParam ("Bypass", 1.0f);
    const auto input = makeNoise (2, 9600, 0.9f, 3);
    const auto out = h.run (input, 256);
    const int latency = h.proc().getLatencySamples();
    ASSERT_EQ (latency, 102);
    // 1439 ramp samples plus one block of 256 give 1695, which also keeps i - latency from going
    // negative.
    const int settled = (int) std::floor (48000.0 * 0.029999999329447746) + 256;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = settled; i < out.getNumSamples(); ++i)
            ASSERT_EQ (out.getSample (ch, i), input.getSample (ch, i - latency)) << ch << " " << i;
}

TEST (Meters, SilenceFullScaleAndMono)
{
    struct Row { int channels; float amplitude; float peakDb; float tolerance; };
    // Silence must read exactly -100 rather than minus infinity; an amplitude of 0.5 gives 20 *
    // log10 (0.5) = -6.02.
    for (const auto& r : { Row { 2, 0.0f, -100.0f, 0.0f }, Row { 1, 1.0f, 0.0f, 0.001f }, Row { 2, 0.5f, -6.02f, 0.01f } })
    {
        ProcessorHarness h (r.channels);
        h.setParam ("SafeLimiterMode", 0.0f);
        h.prepare (48000.0, 512);
        auto input = makeSine (r.channels, 4800, 48000.0, 12000.0, r.amplitude);
        const auto before = h.proc().getMeterBlock().counter.load();
        h.run (input, 512);
        EXPECT_GT (h.proc().getMeterBlock().counter.load(), before);
        EXPECT_NEAR (h.proc().getMeterBlock().peakDbL.load(), r.peakDb, r.tolerance) << r.channels << " " << r.amplitude;
        EXPECT_EQ (h.proc().getMeterBlock().peakDbR.load(), h.proc().getMeterBlock().peakDbL.load());
        EXPECT_NEAR (h.proc().getMeterBlock().grDbL.load(), 0.0f, 0.001f);
    }
}

TEST (Meters, GainReductionOfAClippedSignal)
{
    ProcessorHarness h;
    h.setParam ("Ceiling", -6.0f);
    h.prepare (48000.0, 512);
    // A 100 Hz cycle takes 480 samples, so each block of 512 reaches full scale, and holding 1.0
    // to the ceiling takes 6 dB.
    auto input = makeSine (2, 4800, 48000.0, 100.0, 1.0f);
    h.run (input, 512);
    EXPECT_NEAR (h.proc().getMeterBlock().grDbL.load(), -6.0f, 0.05f);
}

TEST (OversamplingSwitch, FadeAppliesWhileBypassed)
{
    ProcessorHarness h;
    h.prepare (48000.0, 64);
    h.setParam ("Bypass", 1.0f);
    // Long enough for the bypass crossfade to finish, so the switch below meets a settled bypass.
    h.run (makeSine (2, 4800, 48000.0, 200.0, 0.5f), 64);
    h.setParam ("Oversampling", 1.0f);
    const auto out = h.run (makeSine (2, 1440, 48000.0, 200.0, 0.5f), 64);
    // Forty samples of a 200 Hz sine span a sixth of a cycle, so without the fade they would reach
    // at least 0.24.
    EXPECT_LT (out.getMagnitude (0, 700, 40), 0.02f) << "the bypassed output dips with the switch fade";
    EXPECT_GT (out.getMagnitude (0, 0, 100), 0.3f);
}
