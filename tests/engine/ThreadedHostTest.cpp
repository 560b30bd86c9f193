// The threads of a real session at once: audio with host automation on one
// thread; poller, meter reader, slot switching and state saves on the message
// thread. Run under ThreadSanitizer in CI.
#include "ui/kit/MeterReader.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>
#include <random>
#include <thread>

using namespace testing_support;

// The audio thread changes parameters and processes blocks while this thread switches slots, saves
// state and reads meters on the same processor. Random timing rules out exact results, so the
// checks ask for finite readings and, once the threads have joined, a consistent dirty state.
TEST (ThreadedHost, AudioAutomationMetersAndSlotsTogether)
{
    ProcessorHarness h;
    h.prepare (48000.0, 256);
    auto& proc = h.proc();
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    // The lambda holds references to locals of this test, so the thread has to be joined before
    // they go out of scope. An ASSERT that returned early would destroy a joinable std::thread,
    // which terminates the program.
    std::thread audio ([&] {
        std::mt19937 rng (3);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        juce::AudioBuffer<float> buffer (2, 256);
        const auto& params = proc.getParameters();
        while (! stop.load())
        {
            // Host automation arrives on the audio thread.
            params[(int) (rng() % (unsigned) params.size())]->setValue (unit (rng));
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, unit (rng) - 0.5f);
            h.process (buffer);
            blocks.fetch_add (1);
        }
    });

    MeterReader reader;
    const auto& source = proc.getMeterBlock();
    // Starts the reader from the current counter, since the audio thread may already have
    // published blocks.
    reader.resync (proc.getMeterBlock().counter.load());
    juce::MemoryBlock state;
    for (int round = 0; round < 40; ++round)
    {
        ProcessorHarness::pumpMessages (5); // the processor's poller runs here
        const auto reading = reader.tick (source, false, proc.getMeterBlock().hostTransportState.load());
        EXPECT_TRUE (std::isfinite (reading.peakDbL) && std::isfinite (reading.grDbR));
        // Multiples of 3 alternate between even and odd, so round 0 selects B, round 3 A, round 6
        // B and so on.
        if (round % 3 == 0)
            (round % 2 == 0) ? proc.selectSlotB() : proc.selectSlotA();
        if (round % 5 == 0)
            proc.getStateInformation (state);
        if (round % 7 == 0)
            proc.commitSlotBaseline (proc.isStateA() ? 0 : 1);
        proc.getInterfaceFlags().deltaListen.store (round % 4 == 0);
        proc.getDeveloperValues().saturationPush.store ((float) (round % 8));
    }
    stop = true;
    audio.join();
    // Guards against an empty pass in which the audio thread never processed a block.
    EXPECT_GT (blocks.load(), 0);

    ProcessorHarness::pumpMessages (40);
    // The audio thread has stopped, so the mask recomputed here can no longer change before the
    // flag is compared with it.
    ProcessorTestProbe (proc).slots().recomputeActiveSlotDirtyMask();
    const auto mask = proc.isStateA() ? proc.getSlotDirtyMask (0) : proc.getSlotDirtyMask (1);
    const auto dirty = proc.isStateA() ? proc.isSlotDirty (0) : proc.isSlotDirty (1);
    EXPECT_EQ (dirty, mask != 0);
}
