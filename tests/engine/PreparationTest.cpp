/*
 * Checks the sizes, latencies and flags that preparing or releasing the processor leaves behind,
 * across sample rates, oversampling choices, block sizes and channel counts. The parameter is set
 * before prepare, so the choice is in force from the start and no switch is left running. Expected
 * latencies are built from JUCE's own oversamplers, created with the same settings.
 */
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

using testing_support::ProcessorHarness;

namespace
{
// Rounded latencies of JUCE's polyphase IIR oversamplers as this processor builds them.
int oversamplerLatency (int stages)
{
    juce::dsp::Oversampling<float> os (2, (size_t) stages, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    os.initProcessing (512);
    return (int) std::lround (os.getLatencyInSamples());
}
} // namespace

TEST (Preparation, SizesPerRate)
{
    const int lat2 = oversamplerLatency (1), lat4 = oversamplerLatency (2);
    // Pins the 4x figure, so that a JUCE update that changes it stops the test here.
    ASSERT_EQ (lat4, 6) << "JUCE 7.0.5's four-times latency with these settings";

    struct Row { double rate; int lookahead; int fade; int ramp; int maxOsLatency; int ultraFactor; int hqFactor; };
    // The figures fit 2 ms rounded up for the lookahead (88.2 gives 89 at 44100), 15 ms for the
    // fade and 30 ms less one sample for the ramp. Rates of 0 and below fall back to 44100, except
    // that the ramp length is 0.
    const Row rows[] = {
        { 44100.0, 89, 662, 1322, lat4, 4, 2 },  { 48000.0, 96, 720, 1439, lat4, 4, 2 },
        { 88200.0, 177, 1323, 2645, lat2, 2, 2 }, { 96000.0, 192, 1440, 2879, lat2, 2, 2 },
        { 176400.0, 353, 2646, 5291, 0, 1, 1 },  { 192000.0, 384, 2880, 5759, 0, 1, 1 },
        { 0.0, 89, 662, 0, lat4, 4, 2 },          { -1.0, 89, 662, 0, lat4, 4, 2 },
    };
    for (const auto& r : rows)
    {
        for (int choice = 0; choice < 3; ++choice)
        {
            ProcessorHarness h;
            h.setParam ("Oversampling", (float) choice);
            h.prepare (r.rate, 512);
            auto& c = h.probe().chain();
            SCOPED_TRACE (testing::Message() << "rate " << r.rate << " choice " << choice);
            EXPECT_EQ (c.chainSampleRate, r.rate > 0 ? r.rate : 44100.0);
            EXPECT_EQ (c.lookaheadLength, r.lookahead);
            EXPECT_EQ (c.sw.switchFadeLength, r.fade);
            EXPECT_EQ (c.drive.rampLength, r.ramp);
            EXPECT_EQ (c.maxOversamplingLatency, r.maxOsLatency);
            EXPECT_EQ (c.oversamplingFactor, choice == 0 ? 1 : choice == 1 ? r.hqFactor : r.ultraFactor);
            // Choices 1 and 2 share one latency, sized for the largest oversampler at that rate:
            // 96 + 6 = 102 at 48000. At 192000 they still report the 384 of lookahead although the
            // factor is 1.
            const int expectedLatency = choice == 0 ? 0 : r.lookahead + r.maxOsLatency;
            EXPECT_EQ (c.chainLatency, expectedLatency);
            EXPECT_EQ (h.proc().getLatencySamples(), expectedLatency);
            EXPECT_EQ (h.probe().reportedLatency(), expectedLatency);
            EXPECT_EQ (c.maxDelay, r.maxOsLatency + r.lookahead + 8);
            // A delay of n samples needs n + 1 slots, so 102 samples take a ring of 103.
            EXPECT_EQ (h.probe().bypassRing().getNumSamples(), r.maxOsLatency + r.lookahead + 1);
            EXPECT_EQ (c.maxSubBlock, 8192);
            EXPECT_TRUE (h.probe().prepared());
            EXPECT_FALSE (h.probe().oversamplingSwitchActive().load());
        }
    }
}

TEST (Preparation, LargeHostBlocksAndChannelCounts)
{
    ProcessorHarness mono (1);
    mono.prepare (48000.0, 20000);
    // The sub-block limit is 8192 for a 512-sample host block, but grows with a host block larger
    // than that.
    EXPECT_EQ (mono.probe().chain().maxSubBlock, 20000);
    EXPECT_EQ (mono.probe().chain().preparedChannels, 1);
    EXPECT_EQ (mono.probe().chain().dryBuffer.getNumSamples(), 20000);
    EXPECT_EQ (mono.probe().bypassRing().getNumChannels(), 1);
}

TEST (Preparation, ReleaseClearsRecordAndPreparationGenerations)
{
    ProcessorHarness h;
    h.prepare (48000.0, 512);
    const auto generation = h.probe().prepareGeneration();
    // Leaves a latency waiting for the message thread. Release must withdraw it, so the host still
    // sees 0 after the pump below.
    h.probe().publishLatency (77);
    h.proc().releaseResources();
    EXPECT_FALSE (h.probe().prepared());
    EXPECT_EQ (h.probe().prepareGeneration(), generation + 1);
    uint64_t g = 0, r = 5;
    int l = 5;
    EXPECT_FALSE (h.probe().readLatencyRecord (g, r, l)) << "request id 0 after release";
    ProcessorHarness::pumpMessages (50);
    EXPECT_EQ (h.proc().getLatencySamples(), 0);
}
