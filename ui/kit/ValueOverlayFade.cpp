/*
 * Moves the overlay's strength through holding and fading to still, while the caller supplies the
 * clock and runs the timer with each returned interval.
 */
#include "ui/kit/ValueOverlayFade.h"

#include <algorithm>

int ValueOverlayFade::show()
{
    phase = Phase::still;
    level = 1.0f;
    return 0;
}

int ValueOverlayFade::holdThenFade (uint32_t nowMs, int hold)
{
    phase = Phase::holding;
    phaseStartMs = nowMs;
    holdDurationMs = hold > 0 ? hold : holdMs;
    level = 1.0f;
    return holdDurationMs;
}

int ValueOverlayFade::tick (uint32_t nowMs)
{
    // A start of 4294967290 and a now of 10 give 16 ms.
    const auto elapsed = (int) (uint32_t) (nowMs - phaseStartMs); // wrap-safe

    if (phase == Phase::holding)
    {
        if (elapsed < holdDurationMs)
            return std::max (1, holdDurationMs - elapsed); // a timer that fired early
        phase = Phase::fading;
        // The fade counts from this tick, so a late timer doesn't cut it short.
        phaseStartMs = nowMs;
        return fadeTickMs;
    }

    if (phase == Phase::fading)
    {
        // 125 ms into the 500 ms fade the level is 0.75.
        level = std::clamp (1.0f - (float) elapsed / (float) fadeMs, 0.0f, 1.0f);
        if (elapsed >= fadeMs)
        {
            level = 0.0f;
            phase = Phase::still;
            return 0;
        }
        return fadeTickMs;
    }

    return 0;
}

int ValueOverlayFade::hide()
{
    phase = Phase::still;
    level = 0.0f;
    return 0;
}
