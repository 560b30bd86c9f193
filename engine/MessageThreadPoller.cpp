#include "engine/MessageThreadPoller.h"

namespace Tobrek::rt
{
MessageThreadPoller::MessageThreadPoller (std::function<void()> jobToRun) : job (std::move (jobToRun)) {}

MessageThreadPoller::~MessageThreadPoller()
{
    // Owners tear it down on the message thread, or elsewhere while holding the
    // message manager's lock: either way no callback runs while the job goes away.
    jassert (mayBeDestroyedOnThisThread());
    stopTimer();
    pending.store (false, std::memory_order_release);
}

bool MessageThreadPoller::mayBeDestroyedOnThisThread() noexcept
{
    // True on the message thread too.
    return juce::MessageManager::existsAndIsLockedByCurrentThread();
}

void MessageThreadPoller::timerCallback()
{
    if (pending.exchange (false, std::memory_order_acq_rel) && job)
        job();
}
} // namespace Tobrek::rt
