#pragma once

#include <cstdint>

// The value drawn on a slider without a caption: full strength while pressed,
// held for a while after release (or after a typed value), then a linear fade.
// Plain logic driven by millisecond times; every call returns the interval in
// ms after which the slider's timer should tick next, or 0 to stop it.
class ValueOverlayFade
{
public:
    static constexpr int holdMs = 2500;
    static constexpr int fadeMs = 500;
    static constexpr int fadeTickMs = 33;

    // Pressed: full strength, nothing scheduled.
    int show();
    // Released (or a value was typed): full strength for `hold` ms from now,
    // then the fade. A hold of 0 or less means the standard hold.
    int holdThenFade (uint32_t nowMs, int hold = holdMs);
    int tick (uint32_t nowMs);
    // Gone at once.
    int hide();

    float getLevel() const noexcept { return level; }
    bool isFading() const noexcept { return phase == Phase::fading; }

private:
    enum class Phase { still, holding, fading };

    Phase phase = Phase::still;
    uint32_t phaseStartMs = 0;
    int holdDurationMs = holdMs;
    float level = 0.0f;
};
