/*
 * Computes a linear fade on demand from two levels and a start time, with the caller supplying the
 * clock reading each time.
 */
#include "ui/rescale/FadeRamp.h"

namespace tobRescale
{
void FadeRamp::start (float fromValue, float toValue, juce::uint32 nowMs) noexcept
{
    from = fromValue;
    to = toValue;
    startMs = nowMs;
}

void FadeRamp::reset (float value) noexcept
{
    // With equal ends the value is the same at any progress, so the start time does not affect it.
    from = to = value;
    startMs = 0;
}

float FadeRamp::progressAt (juce::uint32 nowMs) const noexcept
{
    if (duration <= 0)
        return 1.0f;
    // Unsigned difference: correct across the counter's wrap.
    const auto elapsed = nowMs - startMs;
    return juce::jlimit (0.0f, 1.0f, (float) elapsed / (float) duration);
}

float FadeRamp::valueAt (juce::uint32 nowMs) const noexcept
{
    return from + (to - from) * progressAt (nowMs);
}
} // namespace tobRescale
