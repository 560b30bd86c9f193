#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The raised dark panel of the advanced controls, the info panel and the
// developer page. Clicks on its empty areas stop at the panel and never reach
// the controls behind it.
class AdvancedPanel : public juce::Component
{
public:
    AdvancedPanel() = default;

    bool hitTest (int, int) override { return true; }
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedPanel)
};
