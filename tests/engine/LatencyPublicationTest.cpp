/*
 * Checks how a published latency reaches the host: only the newest value, floored at zero, and
 * none from a preparation that has ended. The fixture prepares the processor, runs one silent
 * block and pumps messages, so each test starts from a settled state. Its tests then act through
 * the probe, pump the message loop and look at the processor. The last test leaves the processor
 * out and drives a LatencyRecord from two threads.
 */
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
struct LatencyFixture : ::testing::Test
{
    ProcessorHarness h;
    void SetUp() override
    {
        h.prepare (48000.0, 512);
        juce::AudioBuffer<float> silence (2, 512);
        silence.clear();
        h.process (silence); // audio has run: the default preset lands at the next tick
        ProcessorHarness::pumpMessages (40);
        // Zeroed last, so that the counts in the tests leave out changes made while preparing and
        // loading the preset.
        h.latency.latencyChanges = 0;
    }
};
} // namespace

TEST_F (LatencyFixture, OnlyTheLatestPublicationReachesTheHostOnce)
{
    h.probe().publishLatency (100);
    h.probe().publishLatency (120);
    ProcessorHarness::pumpMessages (60);
    EXPECT_EQ (h.latency.latencyChanges, 1);
    EXPECT_EQ (h.proc().getLatencySamples(), 120);
    EXPECT_EQ (h.probe().reportedLatency(), 120);

    h.probe().publishLatency (120);
    ProcessorHarness::pumpMessages (60);
    EXPECT_EQ (h.latency.latencyChanges, 1) << "an equal latency doesn't call the host";

    h.probe().publishLatency (-5);
    ProcessorHarness::pumpMessages (60);
    EXPECT_EQ (h.proc().getLatencySamples(), 0) << "negative latencies are published as 0";
}

TEST_F (LatencyFixture, RecordsOfAnEarlierPreparationAreIgnored)
{
    // Still pending when prepare is called again, so 333 belongs to the old generation.
    h.probe().publishLatency (333);
    h.prepare (48000.0, 512); // new generation; reports its own latency
    ProcessorHarness::pumpMessages (60);
    EXPECT_EQ (h.proc().getLatencySamples(), 0);

    h.probe().publishLatency (444);
    // Released before the pump, so the pending 444 must be dropped too.
    h.proc().releaseResources();
    ProcessorHarness::pumpMessages (60);
    EXPECT_EQ (h.proc().getLatencySamples(), 0);
}

TEST_F (LatencyFixture, RecordReadsBackConsistently)
{
    h.probe().publishLatency (55, 9000);
    uint64_t g = 0, r = 0;
    int l = 0;
    ASSERT_TRUE (h.probe().readLatencyRecord (g, r, l));
    EXPECT_EQ (g, h.probe().prepareGeneration());
    EXPECT_EQ (r, 9000u);
    EXPECT_EQ (l, 55);
    EXPECT_EQ (h.probe().latencyTarget(), 55);
}

TEST_F (LatencyFixture, OversamplingParameterFollowsTheChain)
{
    struct Row { int effective; float normalised; };
    // Expected as if the effective value were clamped to 0..2 and halved: 7 counts as 2 and gives
    // 1.0, -1 counts as 0.
    for (const auto& r : { Row { 2, 1.0f }, Row { 7, 1.0f }, Row { 1, 0.5f }, Row { -1, 0.0f } })
    {
        h.probe().effectiveOversampling().store (r.effective);
        h.probe().oversamplingSyncRequested().store (true);
        h.probe().requestPoll();
        ProcessorHarness::pumpMessages (50);
        EXPECT_EQ (h.proc().getValueTreeState().getParameter ("Oversampling")->getValue(), r.normalised) << r.effective;
        EXPECT_FALSE (h.probe().oversamplingSyncRequested().load());
    }
}

TEST (LatencyRecordConcurrency, ReaderNeverSeesATornRecord)
{
    LatencyRecord record;
    std::atomic<bool> stop { false };
    std::thread writer ([&] {
        // One counter fills the whole record, so a mix of two writes shows as unequal fields; the
        // mask keeps the latency a non-negative int32.
        for (uint64_t i = 1; ! stop.load(); ++i)
            record.write ({ i, i, (int32_t) (i & 0x7fffffff) });
    });
    int consistent = 0;
    for (int i = 0; i < 200000; ++i)
    {
        LatencyRecord::Value v;
        // A refused read is no failure; the count below makes sure that some succeeded.
        if (record.tryRead (v))
        {
            ++consistent;
            ASSERT_EQ (v.generation, v.requestId);
            ASSERT_EQ ((int32_t) (v.generation & 0x7fffffff), v.latency);
        }
    }
    stop = true;
    writer.join();
    EXPECT_GT (consistent, 0);
}
