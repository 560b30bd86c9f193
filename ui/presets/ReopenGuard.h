#pragma once

#include <juce_core/juce_core.h>

// Keeps something shut for a short time after it was closed, measured on the
// 32-bit millisecond counter. Only the time left is compared, so the guard
// works the same when the counter wraps around during it, and a guard armed
// long ago never blocks again.
class ReopenGuard
{
public:
    void arm (juce::uint32 nowMs, juce::uint32 spanMs) noexcept
    {
        deadline = nowMs + spanMs;
        span = spanMs;
    }

    // True while now lies in the span before the deadline.
    bool blocks (juce::uint32 nowMs) const noexcept
    {
        const auto left = (juce::uint32) (deadline - nowMs);
        return left != 0 && left <= span;
    }

private:
    juce::uint32 deadline = 0, span = 0;
};
