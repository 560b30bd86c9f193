#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

namespace TobDialog
{
// What a key means to the shortcuts, given the editor's state at that moment.
struct ShortcutContext
{
    bool shortcutsEnabled = true; // bit 0 of the processor's shortcutsFlags
    bool textFieldFocused = false;
    bool dialogOpen = false;
    bool dKeyHeld = false; // D fired and has not been released yet
};

struct ShortcutDecision
{
    bool consumed = false; // the key was ours (keyPressed returns true)
    int command = 0;       // the command to run; 0 for none
    bool latchD = false;   // D acted: ignore it until it is released

    bool operator== (const ShortcutDecision& o) const noexcept
    {
        return consumed == o.consumed && command == o.command && latchD == o.latchD;
    }
};

// The shortcut keys as data: I, A, B, C, P (letters without case, no modifier
// test), D (not with Ctrl, Alt or Command; Shift allowed; once per press),
// Shift+Left and Shift+Right. Nothing while shortcuts are off or a text field
// has the focus; while a dialog is open, nothing that changes the sound, the
// slots or the presets (see Commands::isBlockedWhileDialogOpen). G is not a
// shortcut: the editor handles it (isDeveloperPageKey).
ShortcutDecision decideShortcut (const juce::KeyPress& key, const ShortcutContext& context) noexcept;

// The editor's own G key: true for G or g, never while a text field has the focus.
bool isDeveloperPageKey (const juce::KeyPress& key, bool textFieldFocused) noexcept;

// True when `force` is set, or when the component with the keyboard focus, or
// one of its parents, is a juce::TextEditor. `originating` (the component a
// key event came from) is checked the same way.
bool isTextEditorFocused (bool force = false, juce::Component* originating = nullptr);

// The editor's shortcut keys: added to the editor with addKeyListener. It holds
// only a weak reference to the editor and does nothing once the editor is gone;
// the editor runs each command in handleCommand (its handleCommandMessage).
class InfoKeyListener : public juce::KeyListener
{
public:
    InfoKeyListener (juce::Component& editor, const std::atomic<int>& shortcutsFlags,
                     std::function<bool()> isDialogOpen, std::function<void (int)> handleCommand);
    ~InfoKeyListener() override;

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    bool keyStateChanged (bool isKeyDown, juce::Component* originatingComponent) override;

    bool isDKeyHeld() const noexcept { return dKeyHeld; }

    // Whether D is physically down (juce::KeyPress::isKeyCurrentlyDown unless replaced).
    std::function<bool()> isDKeyDown;

private:
    juce::WeakReference<juce::Component> editor;
    const std::atomic<int>& shortcutsFlags;
    std::function<bool()> isDialogOpen;
    std::function<void (int)> handleCommand;
    bool dKeyHeld = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoKeyListener)
};
} // namespace TobDialog
