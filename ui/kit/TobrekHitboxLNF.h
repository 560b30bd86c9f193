#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Look of an invisible hit area (the info-panel toggle over the logo): no text,
// only a dark rounded fill that follows the button's hover level. Derives from
// LookAndFeel_V4 directly: it draws no text, so it has no fonts to map.
class TobrekHitboxLNF : public juce::LookAndFeel_V4
{
public:
    TobrekHitboxLNF() = default;

    // Level from a Tobrek::ui::HoverLevelSource button (nothing at <= 0.001);
    // any other button: 1 while highlighted or down, else nothing.
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isHighlighted, bool isDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isHighlighted, bool isDown) override;

    static constexpr float cornerRadius = 12.0f;
    static constexpr float maxAlpha = 0.8f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TobrekHitboxLNF)
};
