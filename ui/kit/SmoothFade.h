#pragma once

#include <juce_core/juce_core.h>

namespace Tobrek::ui
{
// An eased ramp from one level to another over a fixed time, read against the
// millisecond counter (juce::Time::getMillisecondCounter, monotonic). The
// counter's wrap-around is harmless: only differences are used.
class SmoothFade
{
public:
    static constexpr juce::uint32 defaultDurationMs = 250;

    static float smoothstep (float t) noexcept { return (3.0f - 2.0f * t) * t * t; }

    void start (float fromLevel, float toLevel, juce::uint32 nowMs,
                juce::uint32 durationMs = defaultDurationMs) noexcept
    {
        from = fromLevel;
        to = toLevel;
        startMs = nowMs;
        duration = durationMs;
    }

    // Linear progress 0..1 of the ramp at nowMs.
    float progressAt (juce::uint32 nowMs) const noexcept
    {
        if (duration == 0)
            return 1.0f;
        return juce::jmin (1.0f, (float) (juce::uint32) (nowMs - startMs) / (float) duration);
    }

    float levelAt (juce::uint32 nowMs) const noexcept { return from + (to - from) * smoothstep (progressAt (nowMs)); }
    bool isDoneAt (juce::uint32 nowMs) const noexcept { return progressAt (nowMs) >= 1.0f; }
    float getTarget() const noexcept { return to; }

private:
    float from = 0.0f, to = 0.0f;
    juce::uint32 startMs = 0, duration = defaultDurationMs;
};
} // namespace Tobrek::ui
