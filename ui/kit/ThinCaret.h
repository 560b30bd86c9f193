#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A text caret one unit wide and the full height of the text, in the gap at
// the insertion point. The framework's caret is two to three pixels wide from
// the insertion point on and covers the first stroke of the character after it
// ("808" reads "308"). In a text field it stands midway between the inked parts
// of the characters on either side, so it also clears tightly set figures
// ("-3"); at either end of the text (or beside a blank) it keeps a clear unit
// from the ink. It is placed on the screen's own pixels, so a scaled interface
// gets a crisp line. Where a gap is narrower than the caret it stands where it
// covers the least ink, still whole: a shortened caret reads as a character
// ("4.5" as "4!5"). An entry gives it room with spaceForCaret, and draws it in
// a colour its text does not use. It reads where characters start from
// JUCE 7.0.5's caret rectangle and where the ink lies from the text holder it
// sits in, which draws the field's text (see ThinCaret.cpp).
class ThinCaret : public juce::CaretComponent
{
public:
    explicit ThinCaret (juce::Component* keyFocusOwner);
    ~ThinCaret() override;

    void setCaretPosition (const juce::Rectangle<int>& characterArea) override;
    void paint (juce::Graphics&) override;

    static constexpr int width = 1;
    // How many of the screen's pixels wide the caret is where a unit covers
    // `pixelsPerUnit` of them: whole pixels, never more than a unit.
    static int pixelsWide (float pixelsPerUnit);
    // How many of the screen's pixels a unit of `component` covers: through the
    // interface's scaling and the window's own scale.
    static float pixelsPerUnit (const juce::Component& component);
    // The font of an open entry whose units cover `pixelsPerUnit` screen
    // pixels: `font` with as much extra letter spacing as the caret needs to
    // stand between any two characters of a typed number without covering
    // either (none where the font leaves that room already).
    static juce::Font withRoomForCaret (const juce::Font& font, float pixelsPerUnit);
    // Sets the font of an open entry for its text: `font` with the letter
    // spacing above for the entry's interface size, as far as a value that
    // shows whole stays whole ("-24.0dB", not "24.0dB") in a view of
    // `viewWidth` units (the entry's width inside its border, once grown as
    // far as it grows). A text that fits with less spacing, and room for the
    // caret at either end, gets as much as fits; one that shows whole only
    // without spacing gets none; one too long for the view scrolls anyway and
    // gets all. Called again whenever the text changes.
    static void spaceForCaret (juce::TextEditor& entry, const juce::Font& font, float viewWidth);

    // The room a text field keeps before its first character (JUCE keeps two
    // units after its last one): where the text is scrolled to its start, the
    // caret and its clear space stand there, also at 75 %.
    static constexpr int roomBeforeText = 3;

private:
    // x of the drawn line, in the parent (the text holder).
    juce::Range<float> placeInGap (const juce::Rectangle<int>& characterArea) const;

    // x of the line drawn, in its own coordinates; it is drawn over its full height.
    juce::Range<float> line { 0.0f, (float) width };

    juce::Component::SafePointer<juce::Component> owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThinCaret)
};
