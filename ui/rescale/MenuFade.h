#pragma once

#include "ui/rescale/FadeRamp.h"

namespace tobRescale
{
// States and alpha of the size menu: closed -> opening (fade in) -> open ->
// closing (fade out) -> closed. The surface owns the box; this only says what
// its alpha is and when a fade has finished.
class MenuFade
{
public:
    enum class State { closed = 0, opening = 1, open = 2, closing = 3 };
    enum class Step { none, opened, closed };

    MenuFade();

    State getState() const noexcept { return state; }
    bool isOpenOrOpening() const noexcept { return state == State::opening || state == State::open; }
    bool isFading() const noexcept { return state == State::opening || state == State::closing; }

    // Fade in from the box's current alpha.
    void startOpening (float currentAlpha, juce::uint32 nowMs) noexcept;
    // Fade out from the box's current alpha; false (nothing changes) unless
    // opening or open.
    bool startClosing (float currentAlpha, juce::uint32 nowMs) noexcept;
    // Straight to closed, as when the box is destroyed.
    void reset() noexcept;

    // The alpha at `nowMs` while fading (the last target otherwise).
    float alphaAt (juce::uint32 nowMs) const noexcept { return ramp.valueAt (nowMs); }
    // Ends a finished fade: opening becomes open (opened); a finished closing
    // reports closed and stays closing until reset() removes the box.
    Step advance (juce::uint32 nowMs) noexcept;

private:
    State state = State::closed;
    FadeRamp ramp;
};
} // namespace tobRescale
