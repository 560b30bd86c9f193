/*
 * Checks how a change of the Oversampling parameter is carried out while audio runs: the output
 * fades to zero gain, the path is swapped there, and the output fades back in. The tests set the
 * parameter on a harness, feed it audio and read the switch fields of the chain through the probe.
 * Several use one-sample blocks, so that counting blocks counts samples. Reported latency and the
 * reverted parameter are read after the message queue has been pumped, since that is where such
 * updates are delivered.
 */
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>
#include <functional>

using namespace testing_support;

namespace
{
int osLatency (int stages)
{
    // JUCE takes the factor as a power of two, so 1 stage means 2x and 2 stages mean 4x. The last
    // argument asks for a whole-sample latency, so the rounding below just turns it into an int.
    juce::dsp::Oversampling<float> os (2, (size_t) stages, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    os.initProcessing (512);
    return (int) std::lround (os.getLatencyInSamples());
}

// One-sample host blocks, so the switch state can be watched sample by sample.
void processSamples (ProcessorHarness& h, int count, const std::function<bool()>& until = {})
{
    // The condition is tested before each sample, so one that already holds processes nothing; an
    // empty function runs the full count.
    for (int i = 0; i < count && ! (until && until()); ++i)
    {
        auto one = makeSine (2, 1, 48000.0, 100.0, 0.1f);
        h.process (one);
    }
}

// Processes single samples until the switch settles, counting the samples the
// switch gain took to fall to 0 and to rise back to 1.
struct SwitchTrace
{
    int fadeOut = 0, fadeIn = 0;
};

SwitchTrace runUntilSteady (ProcessorHarness& h, int maxSamples = 20000)
{
    SwitchTrace t;
    auto& sw = h.probe().chain().sw;
    bool reachedZero = false;
    for (int i = 0; i < maxSamples; ++i)
    {
        auto one = makeSine (2, 1, 48000.0, 100.0, 0.1f);
        h.process (one);
        if (sw.switchGain < 1.0f || sw.switchState != SwitchState::steady)
        {
            // The sample that lands on exactly 0 still counts as fade-out, because reachedZero is
            // updated after the counting.
            if (! reachedZero)
                ++t.fadeOut;
            else
                ++t.fadeIn;
            reachedZero = reachedZero || sw.switchGain == 0.0f;
        }
        else
        {
            if (reachedZero)
                ++t.fadeIn; // the sample that arrived back at unity
            // Unity gain with a request still pending is not the end, as that switch has yet to
            // start. If no switch begins at all, the loop ends on the first sample with both
            // counts at 0.
            if (! sw.switchPending)
                break;
        }
    }
    return t;
}
} // namespace

TEST (OversamplingSwitch, SwitchTable)
{
    const int lat2 = osLatency (1), lat4 = osLatency (2);
    // The fade depends on the factor, not the choice: at 48000 going from 1 to 2 raises it from 2
    // to 4, while at 96000 both choices give 2 and at 192000 both give 1. Choices 1 and 2 report
    // the same latency at a given rate, and alignAfter makes up the lat4 - lat2 samples that the
    // 2x path falls short.
    struct Row { double rate; int from; int to; bool fades; int latency; int alignAfter; int factorAfter; };
    const Row rows[] = {
        { 44100.0, 0, 1, true, 89 + lat4, lat4 - lat2, 2 },
        { 48000.0, 1, 2, true, 96 + lat4, 0, 4 },
        { 48000.0, 2, 1, true, 96 + lat4, lat4 - lat2, 2 },
        { 48000.0, 2, 0, true, 0, 0, 1 },
        { 96000.0, 1, 2, false, 192 + lat2, 0, 2 },
        { 192000.0, 1, 2, false, 384, 0, 1 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (testing::Message() << r.rate << ": " << r.from << " -> " << r.to);
        ProcessorHarness h;
        h.setParam ("Oversampling", (float) r.from);
        h.prepare (r.rate, 64);
        const int latencyBefore = h.proc().getLatencySamples();
        // Drains what preparation queued before the counter is zeroed, so that the count covers
        // the switch alone.
        ProcessorHarness::pumpMessages (40);
        h.latency.latencyChanges = 0;

        h.setParam ("Oversampling", (float) r.to);
        const auto trace = runUntilSteady (h);
        // The fade lasts 15 ms: 720 samples at 48000, and 661.5 rounded up to 662 at 44100.
        const int fadeLength = (int) std::lround (0.015 * r.rate);
        if (r.fades)
        {
            EXPECT_EQ (trace.fadeOut, fadeLength);
            EXPECT_EQ (trace.fadeIn, fadeLength);
        }
        else
        {
            EXPECT_EQ (trace.fadeOut + trace.fadeIn, 0);
        }
        auto& c = h.probe().chain();
        EXPECT_EQ (c.oversamplingChoice, r.to);
        EXPECT_EQ (c.oversamplingFactor, r.factorAfter);
        EXPECT_EQ (h.probe().alignmentDelay(), r.alignAfter);

        ProcessorHarness::pumpMessages (60);
        EXPECT_EQ (h.proc().getLatencySamples(), r.latency);
        // From 1 to 2 at 48000 the total stays the same, so the host must hear nothing; from 2 to
        // 0 it drops to 0 and the host must be told once.
        EXPECT_EQ (h.latency.latencyChanges, r.latency != latencyBefore ? 1 : 0);
        EXPECT_FALSE (h.probe().oversamplingSwitchActive().load());
    }
}

TEST (OversamplingSwitch, TurningBackDuringFadeOutFadesStraightBackIn)
{
    ProcessorHarness h;
    h.prepare (48000.0, 64);
    h.setParam ("Oversampling", 1.0f);
    processSamples (h, 100);
    auto& sw = h.probe().chain().sw;
    ASSERT_EQ (sw.switchState, SwitchState::fadingOut);
    const float gainAtTurn = sw.switchGain;

    h.setParam ("Oversampling", 0.0f);
    processSamples (h, 1);
    EXPECT_EQ (sw.switchState, SwitchState::fadingIn) << "the same-path choice turns the fade round at once";
    EXPECT_FALSE (sw.switchPending);
    EXPECT_EQ (h.probe().chain().oversamplingFactor, 1);
    // The margin allows for one more step down but rejects a fade that restarts from 0.
    EXPECT_GT (sw.switchGain, gainAtTurn - 0.01f);
    const auto rest = runUntilSteady (h);
    EXPECT_LE (rest.fadeIn, 100);
    EXPECT_EQ (sw.switchGain, 1.0f);
}

TEST (OversamplingSwitch, TurningDuringFadeInTurnsRoundFromCurrentGain)
{
    ProcessorHarness h;
    h.prepare (48000.0, 64);
    h.setParam ("Oversampling", 1.0f);
    auto& sw = h.probe().chain().sw;
    // The 2000 is a cap; the 720-sample fade-out ends well inside it.
    processSamples (h, 2000, [&] { return sw.switchState == SwitchState::fadingIn; });
    processSamples (h, 200);
    ASSERT_EQ (sw.switchState, SwitchState::fadingIn);
    h.setParam ("Oversampling", 2.0f); // HQ -> ULTRA changes the factor: fade out again
    auto one = makeSine (2, 1, 48000.0, 100.0, 0.1f);
    h.process (one);
    EXPECT_EQ (sw.switchState, SwitchState::fadingOut);
    // About 200 samples of the rise were done, so the way back down takes about as many instead of
    // the full 720.
    EXPECT_LE (sw.switchFadeRemaining, 202);
    runUntilSteady (h);
    EXPECT_EQ (h.probe().chain().oversamplingChoice, 2);
}

TEST (OversamplingSwitch, StateRestoreDuringFadeOutDropsTheRequest)
{
    ProcessorHarness h;
    h.prepare (48000.0, 64);
    h.setParam ("Oversampling", 2.0f);
    processSamples (h, 300);
    ASSERT_EQ (h.probe().chain().sw.switchState, SwitchState::fadingOut);
    h.setParam ("Oversampling", 0.0f); // the restored state says ZERO
    // Only 300 of 720 fade-out samples have passed, so the factor 1 path is still in place and can
    // fade straight back in.
    h.probe().oversamplingResetRequested().store (true);
    auto one = makeSine (2, 1, 48000.0, 100.0, 0.1f);
    h.process (one);
    EXPECT_EQ (h.probe().chain().sw.switchState, SwitchState::fadingIn);
    EXPECT_FALSE (h.probe().chain().sw.switchPending);
    runUntilSteady (h);
    EXPECT_EQ (h.probe().chain().oversamplingChoice, 0);
    EXPECT_EQ (h.probe().chain().oversamplingFactor, 1);
}

TEST (OversamplingSwitch, WatchdogRevertsAStuckSwitchAndTheParameter)
{
    ProcessorHarness h;
    h.prepare (48000.0, 64);
    h.setParam ("Oversampling", 1.0f);
    auto block = makeSine (2, 64, 48000.0, 100.0, 0.1f);
    h.process (block);
    auto& sw = h.probe().chain().sw;
    ASSERT_EQ (sw.switchState, SwitchState::fadingOut);
    sw.switchFadeLength = 100000000; // a fade that cannot finish
    sw.switchFadeRemaining = 100000000;

    // Counts the block that began the fade. The expected limit of 24000 samples is half a second
    // at 48000 Hz, or 375 blocks of 64; the 30000 cap ends the loop if the state never changes.
    int processed = 64;
    while (sw.switchState == SwitchState::fadingOut && processed < 30000)
    {
        auto b = makeSine (2, 64, 48000.0, 100.0, 0.1f);
        h.process (b);
        processed += 64;
    }
    EXPECT_GE (processed, 24000);
    EXPECT_LE (processed, 24000 + 64);
    EXPECT_EQ (h.probe().chain().oversamplingChoice, 0);
    ProcessorHarness::pumpMessages (60);
    EXPECT_EQ (h.getParam ("Oversampling"), 0.0f) << "the parameter follows the reverted choice";
}

TEST (OversamplingSwitch, ASplitBlockEndsTheFadeOnASubBlockBoundary)
{
    ProcessorHarness h;
    h.prepare (48000.0, 512);
    h.setParam ("Oversampling", 1.0f);
    auto first = makeSine (2, 620, 48000.0, 100.0, 0.1f); // 720-sample fade: 100 left
    h.process (first);
    auto& sw = h.probe().chain().sw;
    ASSERT_EQ (sw.switchState, SwitchState::fadingOut);
    ASSERT_EQ (sw.switchFadeRemaining, 100);
    auto second = makeSine (2, 512, 48000.0, 100.0, 0.1f);
    h.process (second);
    EXPECT_EQ (h.probe().chain().oversamplingFactor, 2) << "switched at the boundary inside the block";
    EXPECT_EQ (sw.switchState, SwitchState::fadingIn);
    // The first 100 samples finish the fade-out and the other 412 belong to the fade-in, which
    // leaves 308.
    EXPECT_EQ (sw.switchFadeRemaining, 720 - 412);
}

TEST (OversamplingSwitch, ImpulseDelayEqualsReportedLatency)
{
    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        for (int choice : { 0, 1, 2 })
        {
            ProcessorHarness h;
            h.setParam ("Oversampling", (float) choice);
            h.setParam ("SafeLimiterMode", 0.0f);
            h.prepare (rate, 512);
            // A smooth pulse: the oversamplers' latency is their low-frequency delay.
            juce::AudioBuffer<float> input (2, 4096);
            input.clear();
            // The raised cosine spans samples 68 to 132 and tops out at k = 32, which is sample
            // 100. Subtracting 100 from the output peak therefore gives the delay.
            for (int k = 0; k <= 64; ++k)
                for (int ch = 0; ch < 2; ++ch)
                    input.setSample (ch, 68 + k, 0.5f * (float) (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * k / 64.0)));
            const auto output = h.run (input, 512);
            int peak = 0;
            for (int i = 1; i < output.getNumSamples(); ++i)
                if (std::abs (output.getSample (0, i)) > std::abs (output.getSample (0, peak)))
                    peak = i;
            EXPECT_EQ (peak - 100, h.proc().getLatencySamples()) << rate << " " << choice;
        }
}
