/*
 * Checks how the processor runs host blocks through its chain: splitting long ones, passing on
 * those it cannot process, host bypass, transport resets and smoother ramps. Each case sends
 * buffers through its own harness and reads the result from the buffer, the meter block or the
 * probed chain. A parameter set before prepare is in force at once, as the low-pass case shows,
 * while Drive set afterwards ramps.
 */
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace testing_support;

TEST (BlockDriver, LongBlocksRunAsSubBlocksOfAtMostTheMaximum)
{
    struct Row { int blockSize; uint32_t subBlocks; };
    // The expected counts fit a maximum of 8192: 20000 splits into 8192, 8192 and 3616, and 16384
    // gives exactly two with no empty third. The prepared size of 512 plays no part.
    for (const auto& r : { Row { 20000, 3 }, Row { 16384, 2 }, Row { 8192, 1 }, Row { 1, 1 } })
    {
        ProcessorHarness h;
        h.prepare (48000.0, 512);
        auto buffer = makeSine (2, r.blockSize, 48000.0, 440.0, 0.25f);
        const auto before = h.proc().getMeterBlock().counter.load();
        h.process (buffer);
        EXPECT_EQ (h.proc().getMeterBlock().counter.load() - before, r.subBlocks) << r.blockSize;
        EXPECT_TRUE (allFinite (buffer));
    }
}

TEST (BlockDriver, UnusableBlocksPassThroughUntouched)
{
    {
        ProcessorHarness unprepared;
        auto buffer = makeNoise (2, 256, 0.5f);
        const auto copy = buffer;
        unprepared.process (buffer);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (1, i), copy.getSample (1, i));
    }
    ProcessorHarness h;
    h.setParam ("Input", 12.0f);
    h.prepare (48000.0, 512);
    for (int channels : { 1, 3 })
    {
        auto buffer = makeNoise (channels, 256, 0.5f);
        const auto copy = buffer;
        h.process (buffer);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), copy.getSample (ch, i)) << channels;
    }
    juce::AudioBuffer<float> empty (2, 0);
    h.process (empty);
}

TEST (BlockDriver, HostBypassDelaysByTheReportedLatency)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int choice : { 0, 1, 2 })
        {
            ProcessorHarness h;
            h.setParam ("Oversampling", (float) choice);
            h.prepare (rate, 256);
            const int latency = h.proc().getLatencySamples();
            juce::MidiBuffer midi;
            // Some history first, so the ring is not simply empty.
            auto warm = makeNoise (2, 300, 0.1f);
            h.process (warm);
            // The warm-up noise stays at 0.1, below the 0.5 threshold, so old samples leaving the
            // delay cannot be taken for the impulse.
            auto impulse = makeImpulse (2, 1024, 10);
            h.proc().processBlockBypassed (impulse, midi);
            EXPECT_EQ (firstAbove (impulse, 0.5f, 0), 10 + latency) << rate << " " << choice;
            EXPECT_EQ (firstAbove (impulse, 0.5f, 1), 10 + latency);
        }
}

TEST (BlockDriver, HostBypassBeforePreparationIsSilent)
{
    ProcessorHarness h;
    juce::MidiBuffer midi;
    auto buffer = makeNoise (2, 64, 0.5f);
    // Unlike process, which hands an unprepared block back unchanged, the bypass path clears it.
    h.proc().processBlockBypassed (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
}

TEST (BlockDriver, TransportStartResetsOnceAndHostResetCancelsIt)
{
    ProcessorHarness h;
    h.prepare (48000.0, 128);
    auto& resets = h.probe().chain().dspResetCount;
    auto block = [&] { auto b = makeNoise (2, 128, 0.1f); h.process (b); };

    h.playHead.playing = false;
    block();
    // The count is taken after a stopped block, so that the next playing block is a real
    // stop-to-play change.
    const auto base = resets;
    h.playHead.playing = true;
    block();
    block();
    EXPECT_EQ (resets, base + 1) << "the first playing block resets, later ones don't";
    // The state reads 2 while playing, 1 while stopped and 0 when the host gives no position.
    EXPECT_EQ (h.proc().getMeterBlock().hostTransportState.load(), 2);

    h.playHead.playing = false;
    block();
    EXPECT_EQ (h.proc().getMeterBlock().hostTransportState.load(), 1);
    h.proc().reset(); // resets itself and disarms the reset on play
    const auto afterHostReset = resets;
    h.playHead.playing = true;
    block();
    EXPECT_EQ (resets, afterHostReset);

    h.playHead.hasPosition = false;
    block();
    EXPECT_EQ (h.proc().getMeterBlock().hostTransportState.load(), 0);
}

TEST (BlockDriver, SmoothersRampOverThirtyMilliseconds)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        ProcessorHarness h;
        h.prepare (rate, 64);
        auto& drive = h.probe().chain().drive;
        // The factor is 0.03 as a float, slightly less than 0.03, so the floor gives 1439 samples
        // at 48000 and 1322 at 44100, not 1440 and 1323.
        const int ramp = (int) std::floor (rate * 0.029999999329447746);
        ASSERT_EQ (drive.rampLength, ramp);

        h.setParam ("Drive", 50.0f);
        auto first = makeSine (2, 1, rate, 100.0, 0.1f);
        h.process (first);
        EXPECT_FLOAT_EQ (drive.target, 0.25f) << "half the knob travel maps to 0.25";
        EXPECT_TRUE (drive.isRamping());

        h.setParam ("Drive", 100.0f);
        // Without a restart, the one sample already run plus these ramp - 1 would finish the ramp;
        // as it restarts, exactly one sample is left for the last block.
        auto rest = makeSine (2, ramp - 1, rate, 100.0, 0.1f);
        h.process (rest);
        EXPECT_TRUE (drive.isRamping()) << "the new target restarts the full ramp";
        auto last = makeSine (2, 1, rate, 100.0, 0.1f);
        h.process (last);
        EXPECT_FALSE (drive.isRamping());
        EXPECT_EQ (drive.current, 1.0f);
    }
}

TEST (BlockDriver, MidOffMutesTheMidSignalAndLowPassDefaultIsOff)
{
    ProcessorHarness h;
    // A plain gain of -61 dB would still leave about 2.2e-4 of the 0.25 sine, so the 1e-6 limit
    // below needs the mid fully off.
    h.setParam ("MidVolume", -61.0f);
    h.setParam ("SafeLimiterMode", 0.0f);
    h.prepare (48000.0, 512);
    auto buffer = makeSine (2, 4096, 48000.0, 1000.0, 0.25f); // identical channels: all mid
    h.process (buffer);
    EXPECT_LT (buffer.getMagnitude (2048, 2048), 1.0e-6f);
    for (double rate : { 22050.0, 44100.0, 192000.0 })
    {
        ProcessorHarness fresh;
        fresh.prepare (rate, 64);
        EXPECT_EQ (fresh.probe().chain().lpfOn.current, 0.0f) << rate;
    }
    ProcessorHarness edge;
    // At 44100 the filter turns off from 19845, which is 0.45 times the rate. No block runs here,
    // so prepare alone must set the current value.
    edge.setParam ("OutputLPF", 19844.0f);
    edge.prepare (44100.0, 64);
    EXPECT_EQ (edge.probe().chain().lpfOn.current, 1.0f);
    edge.setParam ("OutputLPF", 19845.0f);
    edge.prepare (44100.0, 64);
    EXPECT_EQ (edge.probe().chain().lpfOn.current, 0.0f);
}
