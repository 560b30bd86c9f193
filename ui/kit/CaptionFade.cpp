/*
 * Runs the caption's fades as a state machine that reads no clock itself. press, release and the
 * show calls set a state and its start time; tick turns the time since then into alpha and
 * highlight, and moves on when the duration is used up. tick reports a text swap only as alpha
 * reaches 0, so the change is not seen.
 */
#include "ui/kit/CaptionFade.h"

#include <algorithm>

void CaptionFade::enter (int newState, uint32_t nowMs)
{
    state = newState;
    stateStartMs = nowMs;
}

float CaptionFade::progress (uint32_t nowMs, int durationMs) const
{
    // The subtraction is modulo 2^32: a start of 0xFFFFFFF0 and a now of 0x10 give 32 ms.
    const auto elapsed = (float) (uint32_t) (nowMs - stateStartMs); // wrap-safe
    // A zero duration counts as finished, which also avoids dividing by it.
    if (durationMs <= 0)
        return 1.0f;
    return std::clamp (elapsed / (float) durationMs, 0.0f, 1.0f);
}

CaptionFade::Text CaptionFade::press (uint32_t nowMs)
{
    mouseIsDown = true;
    captionAlpha = 1.0f;
    highlightLevel = 0.0f;
    enter (nameFadingOut, nowMs);
    ticking = true;
    return Text::name;
}

void CaptionFade::release (uint32_t nowMs)
{
    mouseIsDown = false;
    if (state == valueWhileDown)
    {
        enter (valueHeld, nowMs);
        // valueWhileDown had stopped the ticks, so without this the hold would never end.
        ticking = true;
    }
}

CaptionFade::Text CaptionFade::tick (uint32_t nowMs)
{
    auto text = Text::unchanged;

    switch (state)
    {
        case nameFadingOut:
        {
            const auto t = progress (nowMs, timing.nameOutMs);
            highlightLevel = 0.0f;
            captionAlpha = 1.0f - t;
            if (t >= 1.0f)
            {
                text = Text::value;
                captionAlpha = 0.0f;
                // The next state starts at this tick, not at the exact end: with ticks every 16
                // ms, a 100 ms fade ends at 112 ms.
                enter (valueFadingIn, nowMs);
            }
            break;
        }
        case valueFadingIn:
        {
            const auto t = progress (nowMs, timing.valueInMs);
            highlightLevel = t;
            captionAlpha = t;
            if (t >= 1.0f)
            {
                if (mouseIsDown)
                {
                    // No start time is needed, as this state waits for release rather than the
                    // clock.
                    state = valueWhileDown;
                    ticking = false;
                }
                else
                {
                    enter (valueHeld, nowMs);
                }
            }
            break;
        }
        case valueHeld:
        {
            const auto t = progress (nowMs, timing.valueHoldMs);
            highlightLevel = 1.0f;
            captionAlpha = 1.0f;
            if (t >= 1.0f)
                enter (valueFadingOut, nowMs);
            break;
        }
        case valueFadingOut:
        {
            const auto t = progress (nowMs, timing.valueOutMs);
            highlightLevel = 1.0f - t;
            captionAlpha = 1.0f - t;
            if (t >= 1.0f)
            {
                text = Text::name;
                captionAlpha = 0.0f;
                highlightLevel = 0.0f;
                enter (nameFadingIn, nowMs);
            }
            break;
        }
        case nameFadingIn:
        {
            // The highlight is left alone: both ways into this state have already set it to 0.
            const auto t = progress (nowMs, timing.nameInMs);
            captionAlpha = t;
            if (t >= 1.0f)
            {
                state = idle;
                ticking = false;
            }
            break;
        }
        default:
            ticking = false;
            break;
    }

    return text;
}

void CaptionFade::showCommittedValue (uint32_t nowMs)
{
    // Cleared so the fade-in leads to the hold; otherwise it would end in valueWhileDown and wait
    // for a release.
    mouseIsDown = false;
    highlightLevel = 0.0f;
    captionAlpha = 0.0f;
    enter (valueFadingIn, nowMs);
    ticking = true;
}

void CaptionFade::showNameAgain (uint32_t nowMs)
{
    mouseIsDown = false;
    highlightLevel = 0.0f;
    captionAlpha = 0.0f;
    enter (nameFadingIn, nowMs);
    ticking = true;
}

void CaptionFade::hideForEditor()
{
    state = idle;
    mouseIsDown = false;
    highlightLevel = 0.0f;
    captionAlpha = 0.0f;
    ticking = false;
}

void CaptionFade::reset()
{
    state = idle;
    mouseIsDown = false;
    highlightLevel = 0.0f;
    captionAlpha = 1.0f;
    ticking = false;
}
