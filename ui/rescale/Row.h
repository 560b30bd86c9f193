#pragma once

#include "ui/rescale/Surface.h"

namespace tobRescale
{
// One size of the menu, named "75%", "100%", "150%" or "200%". The row of the
// size the window shows carries a tick bar and light text; hovering fades in
// a lighter fill.
class Surface::Row : public juce::Button,
                     private juce::Timer
{
public:
    Row (int percent, const juce::Font& font, SizeProtocol::Clock clock);
    ~Row() override;

    int getPercent() const noexcept { return percent; }
    float getHover() const noexcept { return hover; }

    bool isCurrent = false;
    bool isFirst = false;
    bool isLast = false;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

private:
    void timerCallback() override;
    void startHover (float target);

    int percent;
    juce::Font font;
    SizeProtocol::Clock clock;
    float hover = 0.0f;
    FadeRamp hoverRamp;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Row)
};
} // namespace tobRescale
