/*
 * Turns key presses in the editor into command numbers and hands them to a handler. For each
 * press, keyPressed gathers the state of the moment into a ShortcutContext, decideShortcut picks a
 * result from that and the key without touching any member, and keyPressed then applies it. The
 * one state carried from event to event is the D latch: keyPressed sets it, and keyStateChanged
 * clears it once D is no longer down.
 */
#include "ui/editor/InfoKeyListener.h"

#include "state/InterfaceFlags.h"
#include "ui/editor/Commands.h"

namespace TobDialog
{
namespace
{
// Letters compare without case: bit 5 is what separates 'a' from 'A'.
int caseless (int keyCode) noexcept
{
    // 'd' (0x64) becomes 'D' (0x44). Other codes can change too, '1' (0x31) to 0x11 for instance,
    // so the result is fit only for comparison with capital letters.
    return keyCode & ~0x20;
}

int letterCommand (int c) noexcept
{
    switch (c)
    {
        case 'I': return Commands::toggleAdvancedPanel;
        case 'A': return Commands::switchSlot;
        case 'B': return Commands::toggleBypass;
        case 'C': return Commands::copySlot;
        case 'P': return Commands::openPresetBrowser;
        default: return 0;
    }
}

// A field that takes no keyboard (a value entry that has ended and is still
// fading out) is not typed into: its keys are the editor's.
bool isInsideTextEditor (juce::Component* c)
{
    for (; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr && c->getWantsKeyboardFocus())
            return true;
    return false;
}
} // namespace

ShortcutDecision decideShortcut (const juce::KeyPress& key, const ShortcutContext& context) noexcept
{
    if (! context.shortcutsEnabled || context.textFieldFocused)
        return {};

    const auto mods = key.getModifiers();
    const int c = caseless (key.getKeyCode());
    int command = letterCommand (c);
    bool latch = false;

    if (c == 'D')
    {
        // With one of these modifiers D stays unconsumed, even while it is latched, so other key
        // handlers can still get the combination.
        if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
            return {};
        if (context.dialogOpen)
            return {};
        if (context.dKeyHeld)
            return { true, 0, false }; // auto-repeat of the press that already acted
        command = Commands::toggleDelta;
        latch = true;
    }
    else if (command == 0 && mods.isShiftDown())
    {
        // The arrows are compared by their raw code, because clearing bit 5 could alter it.
        if (key.getKeyCode() == juce::KeyPress::leftKey)
            command = Commands::previousPreset;
        else if (key.getKeyCode() == juce::KeyPress::rightKey)
            command = Commands::nextPreset;
    }

    // A blocked command comes back as not consumed, so the key travels on instead of being
    // swallowed.
    if (command == 0 || (context.dialogOpen && Commands::isBlockedWhileDialogOpen (command)))
        return {};

    return { true, command, latch };
}

bool isDeveloperPageKey (const juce::KeyPress& key, bool textFieldFocused) noexcept
{
    // Setting bit 5 folds 'G' (0x47) onto 'g' (0x67).
    return ! textFieldFocused && (key.getKeyCode() | 0x20) == 'g';
}

bool isTextEditorFocused (bool force, juce::Component* originating)
{
    return force || isInsideTextEditor (juce::Component::getCurrentlyFocusedComponent())
        || isInsideTextEditor (originating);
}

//==============================================================================
InfoKeyListener::InfoKeyListener (juce::Component& editorToServe, const std::atomic<int>& flags,
                                  std::function<bool()> dialogOpen, std::function<void (int)> commandHandler)
    : isDKeyDown ([] { return juce::KeyPress::isKeyCurrentlyDown ('D') || juce::KeyPress::isKeyCurrentlyDown ('d'); }),
      editor (&editorToServe),
      shortcutsFlags (flags),
      isDialogOpen (std::move (dialogOpen)),
      handleCommand (std::move (commandHandler))
{
}

InfoKeyListener::~InfoKeyListener() = default;

bool InfoKeyListener::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    if (editor.get() == nullptr)
        return false;

    ShortcutContext context;
    // Read afresh on each press, so a changed flag counts from the next key on.
    context.shortcutsEnabled = (shortcutsFlags.load() & InterfaceFlags::shortcutsEnabledBit) != 0;
    context.textFieldFocused = isTextEditorFocused (false, originatingComponent);
    context.dialogOpen = isDialogOpen != nullptr && isDialogOpen();
    context.dKeyHeld = dKeyHeld;

    const auto decision = decideShortcut (key, context);

    // Latched before the handler runs, so a D press arriving from inside the handler already
    // counts as a repeat.
    if (decision.latchD)
        dKeyHeld = true;

    if (decision.command != 0 && handleCommand != nullptr)
        handleCommand (decision.command);

    return decision.consumed;
}

bool InfoKeyListener::keyStateChanged (bool, juce::Component*)
{
    // An empty function counts as D released, so the latch cannot stick without a way to test the
    // key.
    if (isDKeyDown == nullptr || ! isDKeyDown())
        dKeyHeld = false;
    return false;
}
} // namespace TobDialog
