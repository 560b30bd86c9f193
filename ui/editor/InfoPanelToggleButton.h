#pragma once

#include "ui/kit/HoverLevelSource.h"
#include "ui/kit/SmoothFade.h"
#include "ui/kit/TobrekHitboxLNF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The invisible hit area over the logo that opens and closes the info panel.
// It draws nothing but a dark rounded highlight (its own TobrekHitboxLNF),
// which eases in while the pointer is over it or presses it and out when the
// pointer leaves (250 ms smoothstep from wherever the last fade had got to).
// Its click (onClick) is the panel toggle.
class InfoPanelToggleButton : public juce::TextButton,
                              public Tobrek::ui::HoverLevelSource,
                              private juce::Timer
{
public:
    using Clock = std::function<juce::uint32()>;

    // clock: milliseconds of a monotonic counter (the millisecond counter when empty).
    explicit InfoPanelToggleButton (Clock clock = {});
    ~InfoPanelToggleButton() override;

    float getHoverLevel() const noexcept override { return hoverLevel; }
    float getTargetLevel() const noexcept { return fade.getTarget(); }
    bool isFading() const noexcept { return isTimerRunning(); }

    // One step of the fade timer; public so tests can drive time.
    void tick();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    static constexpr int timerIntervalMs = 16;

private:
    void timerCallback() override { tick(); }
    void fadeTo (float target);
    juce::uint32 now() const;

    Clock clock;
    TobrekHitboxLNF hitboxLook;
    float hoverLevel = 0.0f;
    Tobrek::ui::SmoothFade fade;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanelToggleButton)
};
