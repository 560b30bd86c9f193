#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// A text caret one unit wide, in the gap at the insertion point. The
// framework's caret is two to three pixels wide from the insertion point on
// and covers the first stroke of the character after it ("808" reads "308").
// In a text field it stands midway between the inked parts of the characters
// on either side, so it also clears tightly set figures ("-3"); at either end
// of the text (or beside a blank) it keeps a clear unit from the ink. It is
// placed on the screen's own pixels, so a scaled interface gets a crisp line.
// Beside a narrow character ("." or "1" in a small font) the gap is narrower
// than the caret: there it may stand a step aside, and it is drawn only over
// the longest run of rows clear of the text's ink (a unit away from it), so it
// never covers a character ("4|.5" keeps its point). It reads where characters
// start from JUCE 7.0.5's caret rectangle and where the ink lies from the text
// holder it sits in, which draws the field's text (see ThinCaret.cpp).
class ThinCaret : public juce::CaretComponent
{
public:
    explicit ThinCaret (juce::Component* keyFocusOwner);
    ~ThinCaret() override;

    void setCaretPosition (const juce::Rectangle<int>& characterArea) override;
    void paint (juce::Graphics&) override;

    static constexpr int width = 1;
    // The room a text field keeps before its first character (JUCE keeps two
    // units after its last one): where the text is scrolled to its start, the
    // caret and its clear space stand there, also at 75 %.
    static constexpr int roomBeforeText = 3;

private:
    struct Placement
    {
        juce::Range<float> line;                // x of the drawn line, in the parent (the text holder)
        std::optional<juce::Range<float>> rows; // y of the rows drawn, its own; all when none
    };
    Placement placeInGap (const juce::Rectangle<int>& characterArea) const;

    // What is drawn, in its own coordinates: the line, on these rows (all when none).
    juce::Range<float> line { 0.0f, (float) width };
    std::optional<juce::Range<float>> drawnRows;

    juce::Component::SafePointer<juce::Component> owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThinCaret)
};
