#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The top of the info panel: what the product is, who makes it and which
// version runs. Painted text only; clicks go to the panel.
class AboutBlock : public juce::Component
{
public:
    explicit AboutBlock (const juce::String& versionText);

    void paint (juce::Graphics&) override;

private:
    juce::String version;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutBlock)
};
