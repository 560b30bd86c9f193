#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A text caret one pixel wide, in the gap at the insertion point. The
// framework's caret is two to three pixels wide from the insertion point on
// and covers the first stroke of the character after it ("808" reads "308").
// In a text field it stands midway between the inked parts of the characters
// on either side, so it also clears tightly set figures ("-3"); at either end
// of the text (or beside a blank) it keeps a clear pixel from the ink. It reads
// where characters start from JUCE 7.0.5's caret rectangle (see ThinCaret.cpp).
class ThinCaret : public juce::CaretComponent
{
public:
    explicit ThinCaret (juce::Component* keyFocusOwner);
    ~ThinCaret() override;

    void setCaretPosition (const juce::Rectangle<int>& characterArea) override;

    static constexpr int width = 1;
    // The room a text field keeps before its first character (JUCE keeps two
    // units after its last one): where the text is scrolled to its start, the
    // caret and its clear space stand there, also at 75 %.
    static constexpr int roomBeforeText = 3;

private:
    int shiftIntoGap (const juce::Rectangle<int>& characterArea) const;

    juce::Component::SafePointer<juce::Component> owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThinCaret)
};
