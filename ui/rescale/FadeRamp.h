#pragma once

#include <juce_core/juce_core.h>

namespace tobRescale
{
// A value moving linearly from one level to another over a fixed time, read
// against the millisecond counter (monotonic, wraps safely).
class FadeRamp
{
public:
    explicit FadeRamp (int durationMs) noexcept : duration (durationMs) {}

    // Starts a new ramp from `from` to `to` at `nowMs`.
    void start (float from, float to, juce::uint32 nowMs) noexcept;
    // Jumps to `value` with no ramp running.
    void reset (float value) noexcept;

    // Progress 0 to 1 at `nowMs`.
    float progressAt (juce::uint32 nowMs) const noexcept;
    float valueAt (juce::uint32 nowMs) const noexcept;
    bool isDoneAt (juce::uint32 nowMs) const noexcept { return progressAt (nowMs) >= 1.0f; }

    float getTarget() const noexcept { return to; }

private:
    int duration;
    float from = 0.0f, to = 0.0f;
    juce::uint32 startMs = 0;
};
} // namespace tobRescale
