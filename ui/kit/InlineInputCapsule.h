#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/EntryField.h"

#include <functional>

// A small borderless text entry that appears over a caption label, in the
// caption's own font and colour, so the caption itself seems to become
// editable. It widens beyond its standard size when the typed text would not
// fit, so an ordinary value stays whole in view, but never past the caption:
// a longer text is clipped there and scrolls with the caret. It owns itself:
// it deletes itself at the end of its closing fade
// (or is deleted by whoever dismisses it at once). Return (or Tab) commits;
// Escape, a loss of focus, or a mouse press or wheel turn anywhere outside it
// cancels (see EntryField). Closing hands the keyboard back to the editor when
// the field still has it.
class InlineInputCapsule : public juce::Component, private juce::Timer
{
public:
    static constexpr int capsuleWidth = 64;
    static constexpr int capsuleHeight = 32;
    static constexpr int fieldInset = 8;
    static constexpr int fadeTickMs = 16;
    // Beside the text: the field's border and, at either end, the room for
    // the caret and the clear space it keeps from the ink.
    static constexpr int caretRoom = 8;
    // The field keeps this far inside the ends of the caption it opens over:
    // the caption's plate is drawn that much inside the caption's box, and
    // text beyond it would be drawn over whatever lies beside the caption.
    static constexpr int captionMargin = 4;

    using Clock = std::function<juce::uint32()>;

    explicit InlineInputCapsule (Clock clock = {});
    ~InlineInputCapsule() override;

    std::function<void (const juce::String&)> onCommit; // trimmed text, on Return
    std::function<void()> onCancel;                     // Escape, focus lost, click outside
    std::function<void()> onDismissed;                  // closing fade over; deletion follows

    int fadeInMs = 50;
    int fadeOutMs = 50;

    enum State
    {
        opening = 0,
        open = 1,
        closing = 2
    };

    // Shows the capsule centred over `area` (in parent's coordinates) and gives
    // its text field the keyboard focus.
    void begin (juce::Component* parent, const juce::Rectangle<int>& area, juce::Colour colour, const juce::Font& font);

    // Stops everything and forgets the callbacks, for a deletion that must not
    // call back (the owner is going away).
    void detachCallbacks();

    int getState() const noexcept { return state; }
    juce::TextEditor& getTextField() noexcept { return textField; }

    // The fade timer's tick; public so that tests can drive time.
    void tickFade();

    void paint (juce::Graphics&) override {}

private:
    void timerCallback() override { tickFade(); }
    void commit();
    void cancel();
    void handKeyboardBack();
    void startClosing();
    void fitToText();
    juce::uint32 now() const;

    Clock clock;
    EntryField textField;
    int state = open;
    juce::uint32 stateStartMs = 0;
    juce::Point<int> centre;
    int widestField = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineInputCapsule)
};
