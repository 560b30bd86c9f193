#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A horizontal value slider of the developer page: track on the left, an
// editable value box on the right, texts with the decimals its step needs and
// an optional unit. Double-click (or Alt+click) returns it to the value it was
// configured with.
class DevPageSlider : public juce::Slider
{
public:
    DevPageSlider();

    // Range, step and starting value (set without notification); suffix follows the number.
    void configure (double minimum, double maximum, double interval, double value, const juce::String& suffix = {});

    int getDecimals() const noexcept { return decimals; }
    const juce::String& getSuffix() const noexcept { return suffix; }
    // The value box (null before the first configure or while the look-and-feel rebuilds it).
    juce::Label* getValueBox() const;

    static juce::Font valueFont();

    static constexpr int textBoxWidth = 62;
    static constexpr int textBoxHeight = 18;

    void lookAndFeelChanged() override;
    // Keeps a pixel between the value boxes of rows that touch.
    void resized() override;

private:
    void styleValueBox();

    int decimals = 2;
    juce::String suffix;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DevPageSlider)
};
