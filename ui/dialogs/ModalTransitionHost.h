#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Tobrek::ui
{
// A component that covers its parent, darkens it with a black scrim and fades
// one owned content in and out over 250 ms (smoothstep). Stacked hosts share
// one scrim: a host that opens over another takes the scrim at the level it
// has, and a host that closes hands it to the topmost host still open, so
// the parent is never darkened twice. Message thread only.
class ModalTransitionHost : public juce::Component, private juce::Timer
{
public:
    // Takes ownership of content (may be null); it is shown fully transparent.
    explicit ModalTransitionHost (juce::Component* content);
    ~ModalTransitionHost() override;

    // Call once the host is a child of its parent: takes the scrim from every
    // other host of the parent that holds it, then fades in from now.
    void beginOpen();

    // Fades out from the current state; whenFinished runs once at the end of
    // the fade (it may delete this host). Calls after the first do nothing.
    void beginClose (std::function<void()> whenFinished);

    // One step of the running fade at the given time (what each timer tick
    // does with the millisecond counter). Tests drive fades through this.
    void advanceFade (double nowMs);

    juce::Component* getContent() const noexcept { return content.get(); }
    bool isClosing() const noexcept { return closing; }
    bool isFading() const noexcept { return isTimerRunning(); }
    bool holdsScrim() const noexcept { return ownsScrim; }
    float getScrimLevel() const noexcept { return scrimLevel; }
    double getFadeStartMs() const noexcept { return fadeStartMs; }

    // Alpha of the black scrim for a level: 0.55 * level as an 8-bit alpha.
    static juce::uint8 scrimAlphaFor (float level) noexcept;

    void paint (juce::Graphics&) override;

    static double nowMs() noexcept { return juce::Time::getMillisecondCounterHiRes(); }

protected:
    std::unique_ptr<juce::Component> content;

private:
    void timerCallback() override;
    void startFade();

    std::function<void()> onFinished;
    double fadeStartMs = 0.0;
    float closeStartAlpha = 0.0f;
    float scrimStart = 0.0f;
    float scrimLevel = 0.0f;
    bool closing = false;
    bool ownsScrim = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalTransitionHost)
};
} // namespace Tobrek::ui
