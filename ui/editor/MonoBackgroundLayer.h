#pragma once

#include "ui/editor/ScaledBackground.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The background for mono layouts, laid over the editor's own background and
// faded in or out when the bus layout changes. Never takes clicks.
class MonoBackgroundLayer : public juce::Component, private juce::Timer
{
public:
    using Clock = std::function<juce::uint32()>;

    // clock: a monotonic millisecond counter (the millisecond counter when empty).
    explicit MonoBackgroundLayer (Clock clock = {});
    ~MonoBackgroundLayer() override;

    // The 2x artwork, drawn at half size.
    void setImage (const juce::Image& artwork) { background.setImage (artwork); repaint(); }
    const juce::Image& getImage() const noexcept { return background.getImage(); }

    float opacity = 0.0f;
    float startOpacity = 0.0f;
    float targetOpacity = 0.0f;
    juce::uint32 startMs = 0;
    int durationMs = 50;           // 0 or less: the fade completes at the next tick

    // Sets the opacity at once and stops any fade.
    void setOpacityNow (float newOpacity);
    // Fades from the current opacity to target (16 ms ticks); nothing when it is already there.
    void fadeTo (float target, int durationMilliseconds);
    bool isFading() const noexcept { return isTimerRunning(); }

    // One fade step (the timer's tick).
    void advanceFade();

    void paint (juce::Graphics&) override;

    static constexpr int tickMs = 16;

private:
    void timerCallback() override { advanceFade(); }
    juce::uint32 now() const { return clock ? clock() : juce::Time::getMillisecondCounter(); }

    void setOpacity (float newOpacity);

    Clock clock;
    ScaledBackground background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MonoBackgroundLayer)
};
