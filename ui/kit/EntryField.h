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
//   then get the typing. The field takes it back.
// - Some hosts take the keyboard into their own window right after the
//   plug-in's window took it for the click. Before anything is typed, and while
//   the pointer is still over the window, the field takes it back once.
// A move of the keyboard to another control, or a loss of the window's
// keyboard after that (the user went elsewhere), ends the entry as before.
class EntryField : public juce::TextEditor, private juce::FocusChangeListener
{
public:
    EntryField();
    ~EntryField() override;

    void focusLost (FocusChangeType cause) override;
    void insertTextAtCaret (const juce::String& text) override;

private:
    void globalFocusChanged (juce::Component* focused) override;
    bool isPointerOverWindow() const;

    bool released = false; // the keyboard left the field for good
    bool typed = false;
    bool tookBack = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EntryField)
};
