/*
 * Measures the chain's output against its ceiling: by sample peak over clip modes, oversampling
 * choices and ceilings, by interpolated peak for a signal whose peaks fall between samples, and
 * per channel in dual mono. Each case runs a whole input through a fresh harness in blocks of 512
 * and inspects the returned buffer. The interpolated peak comes from a separate oversampler, so
 * the chain's own filters don't judge themselves.
 */
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
// Largest 4x-interpolated magnitude of a channel (JUCE's linear-phase FIR
// oversampler as an independent reference).
float truePeak4x (const juce::AudioBuffer<float>& buffer, int start)
{
    // The factor argument is an exponent: 2 gives 2^2 = 4 times the rate.
    juce::dsp::Oversampling<float> os ((size_t) buffer.getNumChannels(), 2, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true);
    os.initProcessing ((size_t) buffer.getNumSamples());
    juce::AudioBuffer<float> copy (buffer);
    juce::dsp::AudioBlock<float> block (copy);
    auto up = os.processSamplesUp (block);
    float peak = 0.0f;
    // Latency is reported in samples at the original rate, so it is scaled by 4 like start;
    // skipping it keeps the filter's start-up out of the peak.
    const int latency = (int) os.getLatencyInSamples() * 4;
    for (size_t ch = 0; ch < up.getNumChannels(); ++ch)
        for (size_t i = (size_t) (start * 4 + latency); i < up.getNumSamples(); ++i)
            peak = juce::jmax (peak, std::abs (up.getSample ((int) ch, (int) i)));
    return peak;
}

float dB (float gain) { return 20.0f * std::log10 (gain); }
} // namespace

TEST (CeilingCompliance, SamplePeakNeverExceedsTheCeiling)
{
    const auto loud = [] {
        auto b = makeNoise (2, 24000, 3.0f, 11);
        auto tone = makeSine (2, 24000, 48000.0, 97.0, 2.0f);
        for (int ch = 0; ch < 2; ++ch)
            b.addFrom (ch, 0, tone, ch, 0, 24000);
        return b;
    }();

    for (int mode = 0; mode < 10; ++mode)
        for (int os = 0; os < 3; ++os)
            for (float ceilingDb : { 0.0f, -6.0f, -24.0f })
            {
                ProcessorHarness h;
                h.setParam ("ClipMode", (float) mode);
                h.setParam ("Oversampling", (float) os);
                h.setParam ("Ceiling", ceilingDb);
                h.setParam ("Drive", 70.0f);
                h.setParam ("MSPostClip", 1.0f);
                h.setParam ("MidVolume", 12.0f);
                h.setParam ("SideVolume", 12.0f);
                h.prepare (48000.0, 512);
                const auto out = h.run (loud, 512);
                // The expected ceiling lies 0.0001 dB under the setting. At 0 dB that is about
                // 0.9999885, and the 1e-6 rounding allowance is smaller than the gap to 1, so a
                // peak of exactly 1.0 would fail.
                const float ceiling = std::pow (10.0f, (ceilingDb - 0.0001f) / 20.0f);
                const float peak = out.getMagnitude (0, out.getNumSamples());
                EXPECT_LE (peak, ceiling * 1.000001f) << "mode " << mode << " os " << os << " ceiling " << ceilingDb;
                EXPECT_TRUE (allFinite (out));
            }
}

TEST (CeilingCompliance, InterSamplePeaksAreReducedWhenOversampling)
{
    // fs/4 sine at a phase of 45 degrees: samples at 0.707 of its true peak.
    const double rate = 48000.0;
    juce::AudioBuffer<float> input (2, 24000);
    // The amplitude is 0.95 * 1.3 = 1.235, but the samples land at 0.707 of it, about 0.873: under
    // full scale by sample, over it between samples.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (ch, i, 0.95f * (float) std::sin (juce::MathConstants<double>::pi * (0.5 * i + 0.25)) * 1.3f);

    const float inputSamplePeak = input.getMagnitude (0, 24000);
    const float inputTruePeak = truePeak4x (input, 0);
    ASSERT_LT (inputSamplePeak, 1.0f);
    ASSERT_GT (inputTruePeak, 1.0f);

    for (int os : { 1, 2 })
    {
        ProcessorHarness h;
        h.setParam ("Oversampling", (float) os);
        h.setParam ("SafeLimiterMode", 0.0f);
        h.prepare (rate, 512);
        const auto out = h.run (input, 512);
        const float tp = truePeak4x (out, 4000);
        std::printf ("  os %d: input true peak %+.2f dBFS, output true peak %+.3f dBFS\n", os, dB (inputTruePeak), dB (tp));
        EXPECT_LT (tp, 1.0f * std::pow (10.0f, 0.1f / 20.0f)) << "within 0.1 dB of the ceiling";
    }
}

TEST (CeilingCompliance, DualMonoKeepsChannelsIndependent)
{
    for (int os : { 1, 2 })
    {
        ProcessorHarness h;
        h.setParam ("Oversampling", (float) os);
        h.setParam ("DualMono", 1.0f);
        h.setParam ("Ceiling", -6.0f);
        h.prepare (48000.0, 512);
        auto input = makeSine (2, 24000, 48000.0, 1000.0, 0.25f);
        // With the ceiling at about 0.501, these 400 samples force reduction on the left channel
        // only.
        for (int i = 12000; i < 12400; ++i)
            input.setSample (0, i, 0.99f);
        const auto out = h.run (input, 512);
        // The right channel sat below the ceiling throughout: it passes unreduced.
        const float rightPeak = out.getMagnitude (1, 2000, 22000);
        EXPECT_NEAR (rightPeak, 0.25f, 0.002f) << os;
    }
}
