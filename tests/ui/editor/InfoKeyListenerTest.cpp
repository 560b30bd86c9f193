// The shortcut keys: the key -> command table, the D hold latch, the text-field
// and dialog rules, and the listener working on a real editor stand-in with a
// focused text field (under the X server).
#include <gtest/gtest.h>

#include "ui/DesktopWindowSupport.h"
#include "ui/editor/Commands.h"
#include "ui/editor/InfoKeyListener.h"

#include <vector>

namespace
{
using TobDialog::ShortcutContext;
using TobDialog::ShortcutDecision;

const juce::ModifierKeys none;
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys alt (juce::ModifierKeys::altModifier);
const juce::ModifierKeys command (juce::ModifierKeys::commandModifier);

// The text character is always 0 here, so the tables exercise the key code and modifiers and not
// the typed character.
juce::KeyPress key (int code, juce::ModifierKeys mods = none)
{
    return juce::KeyPress (code, mods, 0);
}

// Each context changes at most one field from the defaults, so a row that fails points at a single
// rule. The defaults themselves must mean shortcuts on, no text field, no dialog and D not held,
// or the on() rows would fail.
ShortcutContext on() { return {}; }
ShortcutContext off() { ShortcutContext c; c.shortcutsEnabled = false; return c; }
ShortcutContext typing() { ShortcutContext c; c.textFieldFocused = true; return c; }
ShortcutContext dialog() { ShortcutContext c; c.dialogOpen = true; return c; }
ShortcutContext dHeld() { ShortcutContext c; c.dKeyHeld = true; return c; }

// Not consumed, command 0, no latch: the key is left for whoever comes next.
constexpr ShortcutDecision nothing {};
// Consumed with a command but without the latch. The D rows spell out all three fields instead,
// because a first D press must also ask for the latch.
constexpr ShortcutDecision run (int cmd) { return { true, cmd, false }; }

// Checks the decision as a plain function of key and context, with no component involved.
// Modifiers matter for some keys and not for others: Ctrl+B still runs toggleBypass while Ctrl+D
// gives nothing, and the arrows act with Shift but not alone. A repeated D is consumed with
// command 0, so nothing runs twice and the key still goes no further.
TEST (ShortcutKeys, KeyToCommandTable)
{
    struct Case { const char* name; juce::KeyPress key; ShortcutContext context; ShortcutDecision expected; };
    const Case cases[] = {
        { "I", key ('I'), on(), run (Commands::toggleAdvancedPanel) },
        { "i", key ('i'), on(), run (Commands::toggleAdvancedPanel) },
        { "A", key ('A'), on(), run (Commands::switchSlot) },
        { "a", key ('a'), on(), run (Commands::switchSlot) },
        { "B", key ('B'), on(), run (Commands::toggleBypass) },
        { "C", key ('c'), on(), run (Commands::copySlot) },
        { "P", key ('p'), on(), run (Commands::openPresetBrowser) },
        { "Cmd+A: no modifier test", key ('a', command), on(), run (Commands::switchSlot) },
        { "Ctrl+B: no modifier test", key ('b', ctrl), on(), run (Commands::toggleBypass) },
        { "D", key ('d'), on(), { true, Commands::toggleDelta, true } },
        { "Shift+D", key ('D', shift), on(), { true, Commands::toggleDelta, true } },
        { "Ctrl+D", key ('d', ctrl), on(), nothing },
        { "Alt+D", key ('d', alt), on(), nothing },
        { "Cmd+D", key ('d', command), on(), nothing },
        { "D held (auto-repeat)", key ('d'), dHeld(), { true, 0, false } },
        { "Right", key (juce::KeyPress::rightKey), on(), nothing },
        { "Left", key (juce::KeyPress::leftKey), on(), nothing },
        { "Shift+Right", key (juce::KeyPress::rightKey, shift), on(), run (Commands::nextPreset) },
        { "Shift+Left", key (juce::KeyPress::leftKey, shift), on(), run (Commands::previousPreset) },
        { "G is the editor's", key ('g'), on(), nothing },
        { "Shift+X", key ('X', shift), on(), nothing },
        { "Space", key (juce::KeyPress::spaceKey), on(), nothing },
        { "Return", key (juce::KeyPress::returnKey), on(), nothing },
        // Shortcuts switched off: no key acts.
        { "off: A", key ('a'), off(), nothing },
        { "off: I", key ('i'), off(), nothing },
        { "off: D", key ('d'), off(), nothing },
        { "off: Shift+Right", key (juce::KeyPress::rightKey, shift), off(), nothing },
        // A text field has the focus: keys are text.
        { "typing: A", key ('a'), typing(), nothing },
        { "typing: B", key ('b'), typing(), nothing },
        { "typing: I", key ('i'), typing(), nothing },
        { "typing: D", key ('d'), typing(), nothing },
        { "typing: Shift+Left", key (juce::KeyPress::leftKey, shift), typing(), nothing },
        // A dialog is open: nothing that changes sound, slots or presets.
        { "dialog: A", key ('a'), dialog(), nothing },
        { "dialog: B", key ('b'), dialog(), nothing },
        { "dialog: C", key ('c'), dialog(), nothing },
        { "dialog: P", key ('p'), dialog(), nothing },
        { "dialog: D", key ('d'), dialog(), nothing },
        { "dialog: Shift+Right", key (juce::KeyPress::rightKey, shift), dialog(), nothing },
        { "dialog: Shift+Left", key (juce::KeyPress::leftKey, shift), dialog(), nothing },
        { "dialog: I still opens the panel", key ('i'), dialog(), run (Commands::toggleAdvancedPanel) },
    };

    for (const auto& c : cases)
    {
        const auto d = TobDialog::decideShortcut (c.key, c.context);
        EXPECT_EQ (d.consumed, c.expected.consumed) << c.name;
        EXPECT_EQ (d.command, c.expected.command) << c.name;
        EXPECT_EQ (d.latchD, c.expected.latchD) << c.name;
    }
}

// The second argument says whether a text field has the focus; when it is true, even a plain g is
// refused. The shortcut table above leaves g unconsumed, which lets this separate check have it.
TEST (ShortcutKeys, DeveloperPageKeyIsGWithoutATextField)
{
    EXPECT_TRUE (TobDialog::isDeveloperPageKey (key ('g'), false));
    EXPECT_TRUE (TobDialog::isDeveloperPageKey (key ('G', shift), false));
    EXPECT_FALSE (TobDialog::isDeveloperPageKey (key ('g'), true));
    EXPECT_FALSE (TobDialog::isDeveloperPageKey (key ('h'), false));
    // The apostrophe is 0x27 and 'g' is 0x67, so they differ in one bit, 0x40. Folding case by
    // setting 0x20 must not lose that difference.
    EXPECT_FALSE (TobDialog::isDeveloperPageKey (key ('\''), false)); // 0x27 | 0x20 is not 'g'
}

// Pins the numeric value of each command. The two arrays are matched by position, so a new command
// has to be added to both at the same index.
TEST (ShortcutKeys, CommandNumbers)
{
    const int expected[] = { 0xA7C1, 0xA7C2, 0xA7C3, 0xA7C4, 0xA7CA, 0xA7CB, 0xA7CC, 0xA7CD };
    const int named[] = { Commands::toggleAdvancedPanel, Commands::switchSlot, Commands::toggleBypass,
                          Commands::copySlot, Commands::openPresetBrowser, Commands::nextPreset,
                          Commands::previousPreset, Commands::toggleDelta };
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        EXPECT_EQ (named[i], expected[i]);
        EXPECT_TRUE (Commands::isCommand (named[i]));
    }
    // 0xA7C5 and 0xA7C9 lie in the gap between copySlot (0xA7C4) and openPresetBrowser (0xA7CA),
    // so a single range check from first to last would fail here. 0xA7C0 and 0xA7CE sit just
    // outside the ends, and 0 is the "no command" value of a decision.
    for (int unused : { 0xA7C5, 0xA7C9, 0xA7C0, 0xA7CE, 0 })
        EXPECT_FALSE (Commands::isCommand (unused)) << unused;
}

//==============================================================================
// The listener on an editor stand-in.
struct ListenerFixture : ::testing::Test
{
    ListenerFixture()
    {
        editor.setSize (300, 200);
        editor.addAndMakeVisible (field);
        field.setBounds (10, 10, 200, 24);
        listener = std::make_unique<TobDialog::InfoKeyListener> (
            editor, flags, [this] { return dialogOpen; }, [this] (int c) { commands.push_back (c); });
        // Replaces the question whether D is physically down, so the tests decide it through dDown
        // and need no real keyboard.
        listener->isDKeyDown = [this] { return dDown; };
        editor.addKeyListener (listener.get());
    }

    // The editor holds a plain pointer to the listener, and the listener is destroyed before the
    // editor because it is declared later. It has to be taken off the editor first.
    ~ListenerFixture() override { editor.removeKeyListener (listener.get()); }

    // A key press followed by the key-state change the system reports with it.
    bool press (const juce::KeyPress& k, bool dIsDown)
    {
        // Set before the state change is reported, so the listener sees the new position of D when
        // it asks. On a first D press that report must not set the latch by itself, or the key
        // press after it would count as a repeat and send no command.
        dDown = dIsDown;
        listener->keyStateChanged (true, &editor);
        return listener->keyPressed (k, &editor);
    }
    void releaseD()
    {
        // D has to read as up before the report, since a state change that finds D still down
        // keeps the latch.
        dDown = false;
        listener->keyStateChanged (false, &editor);
    }

    juce::Component editor;
    juce::TextEditor field;
    // The lowest bit is the on switch: 1 and 3 let shortcuts run, 2 does not. The listener follows
    // later changes to this variable, so it must outlive the listener.
    std::atomic<int> flags { 1 };
    bool dialogOpen = false, dDown = false;
    std::vector<int> commands;
    std::unique_ptr<TobDialog::InfoKeyListener> listener;
};

TEST_F (ListenerFixture, HoldingDWithAutoRepeatTogglesOnceAndAgainAfterRelease)
{
    EXPECT_TRUE (press (key ('d'), true));
    EXPECT_TRUE (press (key ('d'), true)); // repeats are swallowed
    EXPECT_TRUE (press (key ('d'), true));
    // Three presses, one command: the first toggles and sets the latch, the other two are consumed
    // without a command.
    EXPECT_EQ (commands, std::vector<int> { Commands::toggleDelta });
    EXPECT_TRUE (listener->isDKeyHeld());

    releaseD();
    EXPECT_FALSE (listener->isDKeyHeld());
    EXPECT_TRUE (press (key ('d'), true));
    EXPECT_EQ (commands, (std::vector<int> { Commands::toggleDelta, Commands::toggleDelta }));

    // Another key changing state while D stays down keeps the latch.
    dDown = true;
    listener->keyStateChanged (true, &editor);
    EXPECT_TRUE (listener->isDKeyHeld());
}

TEST_F (ListenerFixture, FollowsTheProcessorsSwitchAndTheDialogState)
{
    EXPECT_TRUE (press (key ('b'), false));
    // Nothing tells the listener about the change; it has to read the flags again at the next key
    // press.
    flags = 2; // decided, off
    EXPECT_FALSE (press (key ('b'), false));
    flags = 3;
    dialogOpen = true;
    EXPECT_FALSE (press (key ('b'), false));
    EXPECT_TRUE (press (key ('i'), false));
    EXPECT_EQ (commands, (std::vector<int> { Commands::toggleBypass, Commands::toggleAdvancedPanel }));
}

// The listener outlives its component here. With the flags at 1, A would normally run switchSlot,
// so the false result shows that the listener notices the component is gone before it acts.
TEST_F (ListenerFixture, DoesNothingOnceTheEditorIsGone)
{
    juce::Component* doomed = new juce::Component();
    TobDialog::InfoKeyListener orphan (*doomed, flags, {}, [this] (int c) { commands.push_back (c); });
    delete doomed;
    EXPECT_FALSE (orphan.keyPressed (key ('a'), nullptr));
    EXPECT_TRUE (commands.empty());
}

// Real key dispatch through the window's peer: keys typed into a focused text
// field are text, never shortcuts; with the focus back on the editor they act.
TEST_F (ListenerFixture, KeysTypedIntoAFocusedTextFieldNeverReachTheShortcuts)
{
    // A plain component does not take keyboard focus by default, and the last part of the test
    // moves the focus back to it.
    editor.setWantsKeyboardFocus (true);
    ui_test::DesktopWindow window (editor);
    if (! window.hasFocus())
        GTEST_SKIP() << "no X server";

    field.grabKeyboardFocus();
    // The focus may arrive only after messages have been handled, so the test waits, and stops
    // here if it never comes.
    ASSERT_TRUE (ui_test::pumpUntil ([this] { return field.hasKeyboardFocus (false); }));
    EXPECT_TRUE (TobDialog::isTextEditorFocused());

    // Every one of these letters is a shortcut in the table, and Shift+Left below is
    // previousPreset. In the field, that key only moves the selection, so the text stays "abcpid".
    window.type ("abcpid");
    window.peer()->handleKeyPress (key (juce::KeyPress::leftKey, shift));
    EXPECT_TRUE (commands.empty());
    EXPECT_EQ (field.getText(), "abcpid");
    EXPECT_TRUE (TobDialog::isTextEditorFocused (false, &field));

    // A field that lets keys through (read-only) still keeps them from the shortcuts.
    field.setReadOnly (true);
    // A read-only field does not use the letter, so the key can travel up to the editor and its
    // listener. The listener itself must refuse it because the focus is still in the field.
    window.type ("b");
    EXPECT_TRUE (commands.empty());
    field.setReadOnly (false);

    editor.grabKeyboardFocus();
    ASSERT_TRUE (ui_test::pumpUntil ([this] { return editor.hasKeyboardFocus (false); }));
    EXPECT_FALSE (TobDialog::isTextEditorFocused());
    // With true as the first argument the answer is yes even though the focus is now on the
    // editor.
    EXPECT_TRUE (TobDialog::isTextEditorFocused (true));
    EXPECT_TRUE (window.type ("b"));
    // One command for the whole test: none of the keys typed earlier was kept and sent late.
    EXPECT_EQ (commands, std::vector<int> { Commands::toggleBypass });
    EXPECT_EQ (field.getText(), "abcpid");
}
} // namespace
