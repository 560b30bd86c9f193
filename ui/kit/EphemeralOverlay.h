#pragma once

#include "ui/kit/CornerShape.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A click-through rounded shape of one colour whose opacity is animated: a
// flash (rise, fall, optionally repeated), a fade in that holds at its peak, or
// a fade out that hides it. Its clock advances 1/60 s per timer tick whatever
// the timer's real interval, so an animation always takes the same number of
// frames. Hidden and fully transparent at rest.
class EphemeralOverlay : public juce::Component, private juce::Timer
{
public:
    EphemeralOverlay();
    ~EphemeralOverlay() override;

    enum Mode { flashMode = 0, holdMode = 1, fadeOutMode = 2 };

    int mode = flashMode;
    int fadeInMs = 50;
    int fadeOutMs = 300;
    float peakAlpha = 0.2f;
    float startAlpha = 0.0f;      // opacity at the start of the current rise or fall
    float elapsedSeconds = 0.0f;  // time counted in the current rise or fall
    int falling = 0;              // non-zero while falling
    int repeatsLeft = 0;          // flashes still to show
    Tobrek::ui::CornerRadii cornerRadii { 8.0f, 8.0f, 8.0f, 8.0f }; // TL, TR, BL, BR
    juce::Colour colour { 0x33FFFFFF };

    // Called each time an animation has put the overlay in front, for an
    // owner with a stacking order of its own (panels, menus and dialogs that
    // must stay above a dimming layer); empty: the overlay stays in front.
    std::function<void()> onBroughtToFront;

    // The three animations: set their fields, show the overlay in front
    // (without taking focus), start the 16 ms timer, then onBroughtToFront.
    void startFlash (int riseMs, int fallMs, float peak, int flashes);
    void startFadeInAndHold (int riseMs, float peak);
    void startFadeOut (int fallMs);

    // Ends the running animation where it is (the overlay keeps its alpha and visibility).
    void stopAnimation() { stopTimer(); }

    // Owners call this after changing cornerRadii (a change is also noticed at paint).
    void invalidateShape() noexcept { shape.invalidate(); }

    // One 1/60 s step of the running animation (what each timer tick does).
    void advanceOneTick();
    bool isAnimating() const noexcept { return isTimerRunning(); }

    void paint (juce::Graphics&) override;

    static constexpr int timerIntervalMs = 16;
    static constexpr float secondsPerTick = 1.0f / 60.0f;

private:
    void timerCallback() override;
    void run();
    void stopAndHide();

    Tobrek::ui::CornerShape shape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EphemeralOverlay)
};
