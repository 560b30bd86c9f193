#include <gtest/gtest.h>

#include "SlotTestSupport.h"

#include <atomic>
#include <thread>

using namespace SlotTest;

// Host automation runs on its own thread while the message thread switches,
// copies and commits slots. Afterwards every slot's flag agrees with its mask,
// and the active slot's mask is what a fresh comparison gives.
TEST (SlotThreading, AutomationWhileSwitchingEndsConsistent)
{
    BrashivoreAudioProcessor p;
    std::atomic<bool> stop { false };

    std::thread automation ([&]
    {
        const char* ids[] = { "Drive", "Input", "MidVolume", "ClipMode", "Bypass", "OutputLPF" };
        juce::Random random (1234);
        while (! stop.load())
        {
            auto* parameter = p.getValueTreeState().getParameter (ids[random.nextInt (6)]);
            parameter->setValueNotifyingHost (random.nextFloat());
        }
    });

    const auto deadline = juce::Time::getMillisecondCounter() + 1500;
    for (int round = 0; juce::Time::getMillisecondCounter() < deadline; ++round)
    {
        switch (round % 6)
        {
            case 0: p.selectSlotB(); break;
            case 1: p.commitSlotBaseline (round % 4 == 1 ? 1 : 0); break;
            case 2: p.selectSlotA(); break;
            case 3: p.copySlot (0, 1); break;
            case 4: ProcessorTestProbe (p).slots().recomputeActiveSlotDirtyMask(); break;
            default: pumpMessages (2); break;
        }
    }

    stop.store (true);
    automation.join();

    // The poller's recomputation settles whatever the races left behind.
    pumpMessages (100);
    EXPECT_EQ (p.isSlotDirty (0), p.getSlotDirtyMask (0) != 0);
    EXPECT_EQ (p.isSlotDirty (1), p.getSlotDirtyMask (1) != 0);
    EXPECT_EQ (p.getSlotDirtyMask (0) & ~((1u << 14) - 1u), 0u);
    EXPECT_EQ (p.getSlotDirtyMask (1) & ~((1u << 14) - 1u), 0u);

    const auto activeMask = p.getSlotDirtyMask (p.isStateA() ? 0 : 1);
    ProcessorTestProbe (p).slots().recomputeActiveSlotDirtyMask();
    EXPECT_EQ (p.getSlotDirtyMask (p.isStateA() ? 0 : 1), activeMask);
}
