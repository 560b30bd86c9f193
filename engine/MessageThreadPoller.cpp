#include "engine/MessageThreadPoller.h"

namespace Tobrek::rt
{
MessageThreadPoller::MessageThreadPoller (std::function<void()> jobToRun) : job (std::move (jobToRun)) {}

MessageThreadPoller::~MessageThreadPoller()
{
    // Timers belong to the message thread; owners stop them there before teardown.
    JUCE_ASSERT_MESSAGE_THREAD
    stopTimer();
    pending.store (false, std::memory_order_release);
}

void MessageThreadPoller::timerCallback()
{
    if (pending.exchange (false, std::memory_order_acq_rel) && job)
        job();
}
} // namespace Tobrek::rt
