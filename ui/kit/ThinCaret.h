#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A text caret one pixel wide, in the gap at the insertion point. The
// framework's caret is two to three pixels wide from the insertion point on
// and covers the first stroke of the character after it ("808" reads "308").
class ThinCaret : public juce::CaretComponent
{
public:
    explicit ThinCaret (juce::Component* keyFocusOwner);
    ~ThinCaret() override;

    void setCaretPosition (const juce::Rectangle<int>& characterArea) override;

    static constexpr int width = 1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThinCaret)
};
