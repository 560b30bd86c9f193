#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The text field of a typed value entry, which keeps the keyboard from the
// moment it opens, however the double-click that opened it came in.
//
// In a plug-in's window the host, not the plug-in, decides when the window has
// the keyboard, and it answers a click on its own time:
// - When the window's notice that it has the keyboard again is handled after
//   the field took it (a touchpad's tap delivers the double-click in one batch
//   ahead of that notice; some hosts pass the keyboard on to the plug-in's
//   window only later), the framework silently hands the keyboard back to
//   whatever had it when the window last lost it: the editor, whose shortcuts
//   then get the typing. The field takes it back, from a component of its own
//   window only.
// - Some hosts take the keyboard into their own window right after the
//   plug-in's window took it for the click. The field takes it back once, when
//   KeyboardTakeBack says that was the host settling the click.
// Any other loss of the keyboard ends the entry, and so does a move of the
// keyboard to another control. Once the entry is ending (Return, Escape, or
// its owner's endEntry), the field keeps nothing.
class EntryField : public juce::TextEditor, private juce::FocusChangeListener
{
public:
    EntryField();
    ~EntryField() override;

    // The entry is being committed or cancelled: the field lets the keyboard go.
    void endEntry() noexcept { released = true; }

    void focusLost (FocusChangeType cause) override;
    void insertTextAtCaret (const juce::String& text) override;
    void returnPressed() override;
    void escapePressed() override;

private:
    void globalFocusChanged (juce::Component* focused) override;
    void settleLoss();

    const juce::uint32 openedAtMs;
    bool released = false; // the keyboard left the field for good, or the entry is ending
    bool typed = false;
    bool tookBack = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EntryField)
};
