/*
 * Runs the menu's fade as a small state machine over one ramp: the start calls set the direction,
 * and advance, given the time, reports when a fade has ended.
 */
#include "ui/rescale/MenuFade.h"

#include "ui/rescale/RescaleLayout.h"

namespace tobRescale
{
MenuFade::MenuFade() : ramp (layout::fadeMs) {}

void MenuFade::startOpening (float currentAlpha, juce::uint32 nowMs) noexcept
{
    state = State::opening;
    ramp.start (currentAlpha, 1.0f, nowMs);
}

bool MenuFade::startClosing (float currentAlpha, juce::uint32 nowMs) noexcept
{
    if (! isOpenOrOpening())
        return false;
    state = State::closing;
    // Closing halfway through an opening at alpha 0.4 falls from 0.4 to 0, still over the full
    // fade time.
    ramp.start (currentAlpha, 0.0f, nowMs);
    return true;
}

void MenuFade::reset() noexcept
{
    state = State::closed;
    ramp.reset (0.0f);
}

MenuFade::Step MenuFade::advance (juce::uint32 nowMs) noexcept
{
    if (! isFading() || ! ramp.isDoneAt (nowMs))
        return Step::none;
    if (state == State::opening)
    {
        state = State::open;
        return Step::opened;
    }
    return Step::closed;
}
} // namespace tobRescale
