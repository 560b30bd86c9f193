#pragma once

#include <cstdint>

// The caption animation of a slider with a linked caption label: the caption
// fades from its name to the value while the slider is touched, holds the
// value, then fades back to the name. Plain logic driven by millisecond
// times; the slider applies the results to its caption and timer.
//
// States: 0 idle, 1 name fading out, 2 value fading in, 3 value shown while
// the mouse is down, 4 value held, 5 value fading out, 6 name fading in.
class CaptionFade
{
public:
    struct Timing
    {
        int nameOutMs = 100;
        int valueInMs = 50;
        int valueHoldMs = 2500;
        int valueOutMs = 100;
        int nameInMs = 50;
    };

    // What the caption's text must become after a call.
    enum class Text
    {
        unchanged,
        value, // the slider's value text
        name   // the caption's resting text (when it has one)
    };

    static constexpr int tickMs = 16;

    enum State
    {
        idle = 0,
        nameFadingOut = 1,
        valueFadingIn = 2,
        valueWhileDown = 3,
        valueHeld = 4,
        valueFadingOut = 5,
        nameFadingIn = 6
    };

    CaptionFade() = default;
    explicit CaptionFade (Timing t) : timing (t) {}

    // Press on the slider: the name (put back) fades out, then the value fades in.
    Text press (uint32_t nowMs);
    // Release: from state 3 the hold begins; in 1 or 2 it begins after the fade-in.
    void release (uint32_t nowMs);
    // One timer tick; at most one state change per tick.
    Text tick (uint32_t nowMs);

    // A typed value was committed: the caption (already showing the value at
    // alpha 0) fades the value in, holds it and returns to the name.
    void showCommittedValue (uint32_t nowMs);
    // Typing was cancelled: the name (already put back at alpha 0) fades in.
    void showNameAgain (uint32_t nowMs);
    // An inline editor covers the caption: nothing runs, caption hidden.
    void hideForEditor();
    // Everything back at rest: name at full opacity, no value shown.
    void reset();

    int getState() const noexcept { return state; }
    float getHighlightLevel() const noexcept { return highlightLevel; }
    float getCaptionAlpha() const noexcept { return captionAlpha; }
    bool isMouseDown() const noexcept { return mouseIsDown; }
    // True while ticks are needed (the slider's 16 ms timer runs).
    bool needsTicks() const noexcept { return ticking; }

private:
    void enter (int newState, uint32_t nowMs);
    float progress (uint32_t nowMs, int durationMs) const;

    Timing timing;
    int state = idle;
    uint32_t stateStartMs = 0;
    float highlightLevel = 0.0f;
    float captionAlpha = 1.0f;
    bool mouseIsDown = false;
    bool ticking = false;
};
