#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/PressElsewhereWatch.h"
#include "ui/kit/NativeFocusProbe.h"

#include <functional>
#include <memory>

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
// keyboard to another control, or a press or a wheel turn anywhere outside the
// component that holds the field (as Escape does: the typing is dropped), also
// where the host keeps the keyboard in its own window on a click. Tab and
// Shift+Tab take the value as Return does. Once the entry is ending (Return,
// Escape, or its owner's endEntry), the field keeps nothing: it takes no
// keyboard, and keys that still reach it go on to the components around it
// (the editor's shortcuts).
//
// The field never asks for the keyboard in a way that could take it from
// another top-level window: the X server looks and gives it in one step
// (NativeFocusProbe::takeKeyboardIf), and ignores the framework's own requests
// while the field opens and follows it. A window that took the keyboard before
// that step keeps it, and the entry ends.
class EntryField : public juce::TextEditor, private juce::FocusChangeListener
{
public:
    EntryField();
    ~EntryField() override;

    // Ends the entry at once, taking the value (true: Return, Tab) or not
    // (false: Escape, a press elsewhere); when empty, the framework's text
    // editor posts Return and Escape to its listeners instead. It may delete
    // the field.
    std::function<void (bool takeValue)> onEnd;

    // The entry is being committed or cancelled: the field lets the keyboard go.
    void endEntry();

    // An ending entry whose field still has the keyboard hands it to the
    // nearest component around it that takes it (the editor), so the next
    // key is a shortcut again at once. A keyboard already elsewhere stays
    // there, also one another window took just now.
    void handKeyboardBack();

    bool keyPressed (const juce::KeyPress&) override;
    void parentHierarchyChanged() override;
    void focusLost (FocusChangeType cause) override;
    void insertTextAtCaret (const juce::String& text) override;
    void returnPressed() override;
    void escapePressed() override;

    // Tests: called at each step from the window's loss of the keyboard to the
    // request that takes it back, where another window may take it.
    enum class TakeBackStep
    {
        lossNoticed,
        beforeTheLook,
        betweenTheLookAndTheRequest // while the X server serves this program alone: wait on nothing there
    };
    static inline std::function<void (TakeBackStep)> onTakeBackStep;

private:
    void globalFocusChanged (juce::Component* focused) override;
    void settleOpening();
    void settleLoss();
    void pressedElsewhere();
    bool takeTheKeyboardIf (const std::function<bool (const NativeFocusProbe::Look&)>& rule);
    bool followTheWindowsKeyboard();
    void watchTheWindowsKeyboard();
    static void reach (TakeBackStep step);

    struct KeyboardWatch;
    std::unique_ptr<KeyboardWatch> keyboardWatch;
    std::unique_ptr<NativeFocusProbe::FocusRequestsIgnored> whileOpening;
    bool opened = false;

    const juce::uint32 openedAtMs;
    bool released = false; // the keyboard left the field for good, or the entry is ending
    bool ended = false;    // the entry is ending: committed or cancelled
    bool typed = false;
    bool tookBack = false;
    // The component that holds the field (a label, a capsule) is "here".
    std::unique_ptr<PressElsewhereWatch> pressWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EntryField)
};
