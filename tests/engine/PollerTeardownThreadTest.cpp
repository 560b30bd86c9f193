// Hosts may create and delete the processor on a thread other than the message
// thread (JUCE's LV2 wrapper deletes it there). Its poller may then go away only
// while that thread holds the message manager's lock, which the processor's
// destructor takes. Run under ThreadSanitizer in CI.
#include "engine/MessageThreadPoller.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <thread>

using namespace testing_support;
using Tobrek::rt::MessageThreadPoller;

namespace
{
// Runs `work` on a thread of its own while this, the message thread, keeps
// dispatching as a host's message loop does (a MessageManagerLock waits for it).
void onHostThreadWhileMessagesRun (const std::function<void()>& work)
{
    std::atomic<bool> done { false };
    std::thread host ([&] {
        work();
        done.store (true);
    });
    while (! done.load())
        ProcessorHarness::pumpMessages (2);
    host.join();
}
} // namespace

TEST (PollerTeardown, AllowedOnTheMessageThreadOrUnderTheMessageManagerLock)
{
    struct Case
    {
        const char* name;
        bool hostThread;
        bool holdsLock;
        bool allowed;
    };
    const Case cases[] = {
        { "message thread", false, false, true },
        { "message thread holding the lock", false, true, true },
        { "host thread", true, false, false },
        { "host thread holding the lock", true, true, true }, // how the processor's destructor runs there
    };
    for (const auto& c : cases)
    {
        bool allowed = ! c.allowed;
        const auto check = [&] {
            std::unique_ptr<juce::MessageManagerLock> lock;
            if (c.holdsLock)
                lock = std::make_unique<juce::MessageManagerLock>();
            allowed = MessageThreadPoller::mayBeDestroyedOnThisThread();
        };
        if (c.hostThread)
            onHostThreadWhileMessagesRun (check);
        else
            check();
        EXPECT_EQ (allowed, c.allowed) << c.name;
    }
}

// The whole life of an instance on a host thread while the message thread runs
// the timers: the poller has work pending when the processor is deleted.
TEST (PollerTeardown, ProcessorMadeAndDeletedOnAHostThreadWhileMessagesRun)
{
    for (int round = 0; round < 3; ++round)
    {
        onHostThreadWhileMessagesRun ([round] {
            auto proc = std::make_unique<BrashivoreAudioProcessor>();
            proc->setRateAndBufferSizeDetails (48000.0, 256);
            proc->prepareToPlay (48000.0, 256);
            std::mt19937 rng ((unsigned) round);
            std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            auto* oversampling = proc->getValueTreeState().getParameter ("Oversampling");
            for (int block = 0; block < 200; ++block)
            {
                // An oversampling change hands the poller work (latency, resync).
                if (block % 50 == 0)
                    oversampling->setValueNotifyingHost (oversampling->convertTo0to1 ((float) ((block / 50 + round) % 3)));
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (ch, i, noise (rng));
                proc->processBlock (buffer, midi);
            }
            proc->getValueTreeState().getParameter ("Drive")->setValueNotifyingHost (0.9f);
            proc.reset();
        });
        // Whatever the instance left queued must not reach it any more.
        ProcessorHarness::pumpMessages (20);
    }
}
