#pragma once

#include <juce_events/juce_events.h>
#include <atomic>
#include <functional>

namespace Tobrek::rt
{
// Runs one job on the message thread at most once per tick, whenever some
// thread asked for it. Asking is a single atomic store, so the audio thread may.
class MessageThreadPoller : public juce::Timer
{
public:
    explicit MessageThreadPoller (std::function<void()> jobToRun);
    ~MessageThreadPoller() override;

    void requestRun() noexcept { pending.store (true, std::memory_order_release); }
    void clearPending() noexcept { pending.store (false, std::memory_order_release); }
    bool isPending() const noexcept { return pending.load (std::memory_order_acquire); }

    void timerCallback() override;

    // Whether this thread may destroy a poller: it is the message thread, or it
    // holds the message manager's lock (hosts that delete the processor on
    // another thread), so no callback can be running meanwhile.
    static bool mayBeDestroyedOnThisThread() noexcept;

private:
    std::function<void()> job;
    std::atomic<bool> pending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageThreadPoller)
};
} // namespace Tobrek::rt
