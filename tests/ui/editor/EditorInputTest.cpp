// The editor's buttons, command numbers, shortcut keys, shared shortcut switch,
// info panel and developer page, wired into a real editor on a real processor.
#include "EditorTestSupport.h"

#include "state/PresetManager.h"
#include "ui/DesktopWindowSupport.h"
#include "ui/editor/Commands.h"
#include "ui/editor/InfoPanelLinks.h"
#include "ui/presets/PresetList.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using editor_test::EditorRig;
using editor_test::pumpUntil;

juce::KeyPress key (int code, juce::ModifierKeys mods = {}) { return juce::KeyPress (code, mods, 0); }

const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys alt (juce::ModifierKeys::altModifier);

// In these tests 1 and 3 go with shortcuts on and 2 with shortcuts off, so the low bit is the
// switch.
int shortcutsFlags (EditorRig& rig) { return rig.proc().getInterfaceFlags().shortcutsFlags.load(); }
bool deltaOn (EditorRig& rig) { return rig.proc().getInterfaceFlags().deltaListen.load(); }

PresetList presetList (EditorRig& rig)
{
    return buildPresetList (rig.proc().getPresetManager()->listPresetKeys());
}

juce::String activeKey (EditorRig& rig) { return rig.proc().getSlotPresetKey (rig.proc().isStateA() ? 0 : 1); }

// What the commands can change, compared as a whole.
struct Observed
{
    bool advancedOpen, stateA, delta;
    float bypass, drive;
    juce::String key;

    static Observed of (EditorRig& rig)
    {
        auto& flags = rig.proc().getInterfaceFlags();
        return { flags.uiAdvPanelOpen.load(), rig.proc().isStateA(), flags.deltaListen.load(), rig.value ("Bypass"),
                 rig.value ("Drive"), activeKey (rig) };
    }
    bool operator== (const Observed& o) const
    {
        return advancedOpen == o.advancedOpen && stateA == o.stateA && delta == o.delta && bypass == o.bypass
            && drive == o.drive && key == o.key;
    }
};

// The shared shortcut file is per user: every test starts and ends without it.
struct ShortcutFileReset
{
    // Declare this before the rigs. The file is then gone before an editor reads it, and since
    // locals are destroyed in reverse order, it is deleted again only after the editors have
    // closed.
    ShortcutFileReset() { file().deleteFile(); }
    ~ShortcutFileReset() { file().deleteFile(); }
    static juce::File file() { return tobUiShortcuts::ShortcutSetting (BrashivoreAudioProcessor::productName).getFile(); }
};

//==============================================================================
TEST (EditorInput, EachCommandNumberDoesWhatItsKeyPromises)
{
    ShortcutFileReset noFile;
    EditorRig rig;
    auto& e = *rig.editor;
    ASSERT_GE (presetList (rig).size(), 3u);

    struct Case
    {
        int command;
        const char* what;
        // Compares snapshots from just before and just after one command. Some entries also look
        // at the buttons through e, so the display is checked along with the state.
        std::function<bool (const Observed& before, const Observed& after)> effect;
    };
    const Case cases[] = {
        { Commands::toggleAdvancedPanel, "advanced panel",
          [&] (auto& b, auto& a) { return a.advancedOpen != b.advancedOpen && e.advancedToggle.getButtonText() == (a.advancedOpen ? "-" : "+"); } },
        { Commands::switchSlot, "other slot",
          [&] (auto& b, auto& a) { return a.stateA != b.stateA && e.slotAButton.selected == a.stateA && e.slotBButton.selected != a.stateA; } },
        { Commands::toggleBypass, "bypass", [] (auto& b, auto& a) { return a.bypass != b.bypass; } },
        { Commands::toggleDelta, "delta", [&] (auto& b, auto& a) { return a.delta != b.delta && e.deltaButton.getToggleState() == a.delta; } },
        { Commands::nextPreset, "next preset", [] (auto& b, auto& a) { return a.key != b.key; } },
        { Commands::previousPreset, "previous preset", [] (auto& b, auto& a) { return a.key != b.key; } },
    };

    for (const auto& c : cases)
    {
        for (int round = 0; round < 2; ++round) // each acts again from the state it left
        {
            // The snapshot is taken anew each round, so the check asks for a change from whatever
            // the earlier commands left, not for fixed values.
            const auto before = Observed::of (rig);
            e.handleCommandMessage (c.command);
            EXPECT_TRUE (c.effect (before, Observed::of (rig))) << c.what << " round " << round;
        }
    }

    // Copy: the active slot's values land in the other slot.
    rig.param ("Drive").setValueNotifyingHost (rig.param ("Drive").convertTo0to1 (77.0f));
    // 77 is set in the active slot, copied, and then read after switching. Without the switch the
    // value would come from the slot it was set in, and prove nothing about the copy.
    e.handleCommandMessage (Commands::copySlot);
    e.handleCommandMessage (Commands::switchSlot);
    EXPECT_NEAR (rig.value ("Drive"), 77.0f, 0.01f);

    // The preset browser has no observable state here; it must simply be safe.
    e.handleCommandMessage (Commands::openPresetBrowser);

    // Numbers in the unused part of the block and outside it change nothing.
    const auto before = Observed::of (rig);
    for (int unused : { 0xA7C5, 0xA7C6, 0xA7C7, 0xA7C8, 0xA7C9, 0xA7C0, 0xA7CE, 0, -1 })
        e.handleCommandMessage (unused);
    EXPECT_TRUE (Observed::of (rig) == before);
}

TEST (EditorInput, NextAndPreviousWrapAroundTheList)
{
    EditorRig rig;
    auto& e = *rig.editor;
    const auto list = presetList (rig);
    ASSERT_GE (list.size(), 3u);
    // References into list, which lives to the end of the test. Next from the last entry must give
    // the first, and previous from the first must give the last.
    const auto& first = list.front().key;
    const auto& last = list.back().key;

    struct Case
    {
        juce::String start; // loaded first; empty keeps the slot's key cleared
        juce::Button* button;
        juce::String expected;
    };
    const Case cases[] = {
        { last, &e.nextPresetButton, first },
        { first, &e.prevPresetButton, last },
        { first, &e.nextPresetButton, list[1].key },
        { list[1].key, &e.prevPresetButton, first },
    };
    for (const auto& c : cases)
    {
        e.loadPresetByName (c.start);
        ASSERT_EQ (activeKey (rig), c.start);
        rig.probe().clickButton (*c.button);
        EXPECT_EQ (activeKey (rig), c.expected) << c.start << (c.button == &e.nextPresetButton ? " >" : " <");
    }

    // The same through the keys' command numbers.
    e.loadPresetByName (last);
    e.handleCommandMessage (Commands::nextPreset);
    EXPECT_EQ (activeKey (rig), first);
    e.handleCommandMessage (Commands::previousPreset);
    EXPECT_EQ (activeKey (rig), last);
}

TEST (EditorInput, TheOversamplingButtonIgnoresASecondClickWithin500Ms)
{
    EditorRig rig;
    auto& e = *rig.editor;
    rig.harness.setParam ("Oversampling", 0.0f);
    rig.probe().runAsyncUpdate();

    rig.probe().clickButton (e.oversamplingButton);
    rig.probe().clickButton (e.oversamplingButton); // within the lock-out
    // Two clicks in a row move the choice from 0 to 1 and not to 2: the second one is dropped by
    // the lock-out.
    EXPECT_EQ ((int) rig.value ("Oversampling"), 1);
    EXPECT_EQ (e.oversamplingButton.getButtonText(), "HQ");
    EXPECT_EQ ((int) e.oversamplingButton.getProperties()["modeIndex"], 1);
    EXPECT_FALSE (e.oversamplingButton.isEnabled());

    // The refresh timer lets it go once the deadline has passed.
    rig.probe().oversamplingLockUntilMs() = juce::Time::getMillisecondCounter() - 1;
    // Moving the deadline 1 ms into the past saves waiting the full 500 ms. The timer then finds
    // it expired and enables the button.
    rig.probe().runTimer();
    EXPECT_TRUE (e.oversamplingButton.isEnabled());
    rig.probe().clickButton (e.oversamplingButton);
    rig.probe().oversamplingLockUntilMs() = juce::Time::getMillisecondCounter() - 1;
    // The deadline is moved back again but the timer is not run, so this click depends on the
    // deadline alone. The choices go 1, 2, and then 0.
    rig.probe().clickButton (e.oversamplingButton); // wraps round to the first choice
    EXPECT_EQ ((int) rig.value ("Oversampling"), 0);
    EXPECT_EQ (e.oversamplingButton.getButtonText(), "ZERO");
}

TEST (EditorInput, ModeButtonsCycleTheirParameters)
{
    EditorRig rig;
    auto& e = *rig.editor;
    auto p = rig.probe();

    rig.harness.setParam ("SafeLimiterMode", 0.0f);
    // Each entry is the state after one more click from 0, so the last one also proves the wrap
    // from 2 back to 0.
    for (auto [mode, text] : { std::pair { 1, "SAFE" }, { 2, "AGGRO" }, { 0, "OFF" } })
    {
        p.clickButton (e.limiterModeButton);
        EXPECT_EQ ((int) rig.value ("SafeLimiterMode"), mode);
        EXPECT_EQ (e.limiterModeButton.getButtonText(), text);
    }

    rig.harness.setParam ("DualMono", 0.0f);
    p.clickButton (e.stereoModeButton);
    EXPECT_EQ (rig.value ("DualMono"), 1.0f);
    EXPECT_EQ (e.stereoModeButton.getButtonText(), "DUAL MONO");
    p.clickButton (e.stereoModeButton);
    EXPECT_EQ (rig.value ("DualMono"), 0.0f);
    EXPECT_EQ (e.stereoModeButton.getButtonText(), "STEREO");

    rig.harness.setParam ("MSPostClip", 0.0f);
    p.clickButton (e.msButton);
    EXPECT_EQ (rig.value ("MSPostClip"), 1.0f);
    EXPECT_EQ (e.msButton.getButtonText(), "M/S: POST");
    p.clickButton (e.msButton);
    EXPECT_EQ (e.msButton.getButtonText(), "M/S: PRE");

    // A click flashes the clicked button.
    EXPECT_EQ (e.clickFlash.getParentComponent(), e.msButton.getParentComponent());
    // One flash component serves the buttons by moving to the last one clicked. Its bounds are
    // relative to its parent, so it must share the button's parent for equal bounds to mean the
    // same place.
    EXPECT_EQ (e.clickFlash.getBounds(), e.msButton.getBounds());
    EXPECT_TRUE (e.clickFlash.isVisible());
}

TEST (EditorInput, ModeButtonsOfAMonoLayoutDoNothing)
{
    EditorRig rig (1);
    auto& e = *rig.editor;
    rig.probe().runTimer(); // notices the layout
    rig.harness.setParam ("DualMono", 0.0f);
    rig.probe().clickButton (e.stereoModeButton);
    rig.probe().clickButton (e.msButton);
    EXPECT_EQ (rig.value ("DualMono"), 0.0f);
    EXPECT_EQ (e.stereoModeButton.getButtonText(), "MONO");
}

TEST (EditorInput, BypassKeyTurnsOnBelowHalfAndOffFromHalf)
{
    EditorRig rig;
    auto& bypass = rig.param ("Bypass");
    // The key sets a full 0 or 1 and does not mirror the old value: 0.3 gives 1.0, not 0.7. 0.5
    // already counts as bypassed, so it goes to 0.
    for (auto [start, expected] : { std::pair { 0.3f, 1.0f }, { 0.5f, 0.0f }, { 0.0f, 1.0f }, { 1.0f, 0.0f } })
    {
        bypass.setValueNotifyingHost (start);
        rig.editor->handleCommandMessage (Commands::toggleBypass);
        EXPECT_EQ (bypass.getValue(), expected) << start;
    }
}

//==============================================================================
// Keys through the editor's own key listener, as the window delivers them.
TEST (EditorInput, ShortcutKeysFollowTheSwitchTextFieldsDialogsAndModifiers)
{
    ShortcutFileReset noFile;
    EditorRig rig;
    auto& e = *rig.editor;
    auto& listener = rig.probe().keyListener();
    bool dDown = true;
    // The listener asks this function whether D is physically held. Replacing it lets the test
    // decide, without a keyboard.
    listener.isDKeyDown = [&] { return dDown; };
    juce::TextEditor field;

    // Reports D as up and lets the listener notice through keyStateChanged, then sets the answer
    // back to down for the next press. Without this, the next D would be taken for auto-repeat of
    // the last one and ignored.
    auto release = [&] {
        dDown = false;
        listener.keyStateChanged (false, &e);
        dDown = true;
    };

    struct Case
    {
        const char* what;
        juce::KeyPress key;
        bool shortcutsOn, fromTextField, dialogOpen;
        bool consumed;
        std::function<bool (const Observed&, const Observed&)> effect; // empty: nothing changes
    };
    auto bypassFlipped = [] (auto& b, auto& a) { return a.bypass != b.bypass; };
    auto deltaFlipped = [] (auto& b, auto& a) { return a.delta != b.delta; };
    auto slotSwitched = [] (auto& b, auto& a) { return a.stateA != b.stateA; };
    auto panelFlipped = [] (auto& b, auto& a) { return a.advancedOpen != b.advancedOpen; };
    auto presetMoved = [] (auto& b, auto& a) { return a.key != b.key; };

    const Case cases[] = {
        { "B", key ('b'), true, false, false, true, bypassFlipped },
        { "Ctrl+B (no modifier test)", key ('B', ctrl), true, false, false, true, bypassFlipped },
        { "A", key ('a'), true, false, false, true, slotSwitched },
        { "I", key ('i'), true, false, false, true, panelFlipped },
        { "D", key ('d'), true, false, false, true, deltaFlipped },
        { "Shift+D", key ('D', shift), true, false, false, true, deltaFlipped },
        { "Ctrl+D", key ('d', ctrl), true, false, false, false, {} },
        { "Alt+D", key ('d', alt), true, false, false, false, {} },
        { "Shift+Right", key (juce::KeyPress::rightKey, shift), true, false, false, true, presetMoved },
        { "Shift+Left", key (juce::KeyPress::leftKey, shift), true, false, false, true, presetMoved },
        { "Right alone", key (juce::KeyPress::rightKey), true, false, false, false, {} },
        { "B, shortcuts off", key ('b'), false, false, false, false, {} },
        { "D, shortcuts off", key ('d'), false, false, false, false, {} },
        { "B from a text field", key ('b'), true, true, false, false, {} },
        { "D from a text field", key ('d'), true, true, false, false, {} },
        { "B, dialog open", key ('b'), true, false, true, false, {} },
        { "A, dialog open", key ('a'), true, false, true, false, {} },
        { "C, dialog open", key ('c'), true, false, true, false, {} },
        { "D, dialog open", key ('d'), true, false, true, false, {} },
        { "Shift+Right, dialog open", key (juce::KeyPress::rightKey, shift), true, false, true, false, {} },
        { "I, dialog open", key ('i'), true, false, true, true, panelFlipped },
    };

    auto& flags = rig.proc().getInterfaceFlags().shortcutsFlags;
    for (const auto& c : cases)
    {
        flags = c.shortcutsOn ? 3 : 2;
        // Holds the dialog layer only for the rows that ask for one, and closes it at the end of
        // the pass, before the next row runs.
        std::optional<editor_test::OpenDialogLayer> dialog;
        if (c.dialogOpen)
            dialog.emplace (e);

        const auto before = Observed::of (rig);
        EXPECT_EQ (listener.keyPressed (c.key, c.fromTextField ? (juce::Component*) &field : &e), c.consumed) << c.what;
        const auto after = Observed::of (rig);
        if (c.effect)
            EXPECT_TRUE (c.effect (before, after)) << c.what;
        else
            EXPECT_TRUE (after == before) << c.what;
        release();
    }
    flags = 3;

    // Holding D toggles DELTA once; a new press after the release toggles it back.
    const bool start = deltaOn (rig);
    // Traced from off: the first press turns DELTA on, the state change with D still down leaves
    // it, and the repeat is ignored. After release() the next press turns it off again.
    listener.keyPressed (key ('d'), &e);
    listener.keyStateChanged (true, &e); // D still down
    listener.keyPressed (key ('d'), &e); // auto-repeat
    EXPECT_NE (deltaOn (rig), start);
    release();
    listener.keyPressed (key ('d'), &e);
    EXPECT_EQ (deltaOn (rig), start);
    release();

    // G is the editor's own key: it works with the shortcuts off, never from a text field.
    flags = 2;
    // Goes to the editor's own keyPressed and not to the listener, which is why the shortcut
    // switch has no say. G closes the page as well as opening it, in either case of the letter.
    EXPECT_TRUE (e.keyPressed (key ('g')));
    EXPECT_TRUE (e.developerPage.isVisible());
    EXPECT_TRUE (e.keyPressed (key ('G')));
    EXPECT_FALSE (e.developerPage.isVisible());
    EXPECT_FALSE (e.keyPressed (key ('h')));
}

// Real key dispatch: with the focus in a text field inside the editor, typed
// letters stay text; back on the editor they are shortcuts, and G opens the page.
TEST (EditorInput, KeysThroughTheWindowReachTheShortcutsOnlyOutsideTextFields)
{
    ShortcutFileReset noFile;
    EditorRig rig;
    auto& e = *rig.editor;
    juce::TextEditor field;
    e.addAndMakeVisible (field);
    field.setBounds (300, 200, 120, 24);

    ui_test::DesktopWindow window (e);
    // Key dispatch needs real keyboard focus, so a machine that cannot give it skips the test and
    // does not fail it.
    if (! window.hasFocus())
        GTEST_SKIP() << "no X server";

    field.grabKeyboardFocus();
    // Focus may arrive later through the message loop; typing before it does would send the
    // letters elsewhere.
    ASSERT_TRUE (ui_test::pumpUntil ([&] { return field.hasKeyboardFocus (false); }));
    const auto before = Observed::of (rig);
    // Each of these letters has an effect outside a text field: b, a and d would change the
    // snapshot, and g would open the developer page, which the snapshot does not hold and is
    // checked separately.
    window.type ("bagd");
    EXPECT_TRUE (Observed::of (rig) == before);
    EXPECT_FALSE (e.developerPage.isVisible());
    EXPECT_EQ (field.getText(), "bagd");

    e.grabKeyboardFocus();
    // true also accepts focus on a child, since the editor may pass it on; the shortcuts have to
    // work either way.
    ASSERT_TRUE (ui_test::pumpUntil ([&] { return e.hasKeyboardFocus (true); }));
    EXPECT_TRUE (window.type ("b"));
    EXPECT_NE (rig.value ("Bypass"), before.bypass);
    EXPECT_TRUE (window.type ("g"));
    EXPECT_TRUE (e.developerPage.isVisible());
    e.removeChildComponent (&field);
}

//==============================================================================
TEST (EditorInput, TheShortcutsButtonReachesOtherEditorsOfItsFormatOnly)
{
    ShortcutFileReset noFile;
    // Three editors in one process: two share the default wrapper type, and the third is built as
    // Standalone. The type applies to processors created after the call, so it is put back before
    // another rig is made.
    EditorRig first, second;

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    EditorRig standalone;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ (standalone.proc().wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_TRUE (first.probe().shortcutSubscription().isSubscribed());
    EXPECT_FALSE (standalone.probe().shortcutSubscription().isSubscribed());

    first.probe().clickButton (first.editor->shortcutsButton);
    // One click reaches the clicked editor and the other of its kind, while the Standalone stays
    // on at 1. The file stores the off state as 0 and a line break.
    EXPECT_EQ (shortcutsFlags (first), 2);
    EXPECT_FALSE (first.editor->shortcutsButton.getToggleState());
    EXPECT_EQ (shortcutsFlags (second), 2);
    EXPECT_FALSE (second.editor->shortcutsButton.getToggleState());
    EXPECT_EQ (shortcutsFlags (standalone), 1);
    EXPECT_TRUE (standalone.editor->shortcutsButton.getToggleState());
    EXPECT_EQ (ShortcutFileReset::file().loadFileAsString(), "0\n");

    // The second editor's keys are off now.
    const float bypass = second.value ("Bypass");
    EXPECT_FALSE (second.probe().keyListener().keyPressed (key ('b'), second.editor.get()));
    EXPECT_EQ (second.value ("Bypass"), bypass);

    // The Standalone writes the file but tells no one.
    standalone.probe().clickButton (standalone.editor->shortcutsButton);
    EXPECT_EQ (shortcutsFlags (standalone), 2);
    EXPECT_EQ (shortcutsFlags (first), 2);
    EXPECT_EQ (ShortcutFileReset::file().loadFileAsString(), "0\n");

    // A new editor reads the file when it is built.
    EditorRig later;
    // This editor did not exist when the switch was clicked, so the off state can only come from
    // the 0 in the file.
    EXPECT_EQ (shortcutsFlags (later), 2);
    EXPECT_FALSE (later.editor->shortcutsButton.getToggleState());

    // A closed editor is no longer told.
    const int before = tobUiShortcuts::numSubscriptions();
    // Only the editor is closed; the processor stays, so its flags can still be read below. They
    // keep the old 2 while the two open subscribers go to 3.
    second.editor.reset();
    EXPECT_EQ (tobUiShortcuts::numSubscriptions(), before - 1);
    first.probe().clickButton (first.editor->shortcutsButton);
    EXPECT_EQ (shortcutsFlags (first), 3);
    EXPECT_EQ (shortcutsFlags (second), 2);
    EXPECT_EQ (shortcutsFlags (later), 3);
    EXPECT_TRUE (later.editor->shortcutsButton.getToggleState());
}

TEST (EditorInput, ManualAndWebsiteOpenTheirAddressesAndLeaveThePanelOpen)
{
    EditorRig rig;
    auto& e = *rig.editor;
    std::vector<juce::String> opened;
    // Replaces the browser for the whole process and captures a local by reference, so it has to
    // be removed before the test returns.
    InfoPanelLinks::setUrlOpenerForTests ([&] (const juce::URL& u) {
        opened.push_back (u.toString (true));
        return true;
    });
    e.toggleInfoPanel();
    rig.probe().clickButton (e.manualButton);
    rig.probe().clickButton (e.websiteButton);
    InfoPanelLinks::setUrlOpenerForTests ({});

    EXPECT_EQ (opened, (std::vector<juce::String> { InfoPanelLinks::manualUrl().toString (true),
                                                    InfoPanelLinks::productUrl().toString (true) }));
    EXPECT_TRUE (e.infoPanel.isVisible());
}

//==============================================================================
// Real mouse dispatch through the window: the logo's hit area opens and closes
// the panel; a press anywhere else closes it and still reaches what it hit.
TEST (EditorInput, TheInfoPanelOpensAndClosesByItsHitAreaAndOutsideClicks)
{
    EditorRig rig;
    auto& e = *rig.editor;
    ui_test::DesktopWindow window (e);
    if (! window.hasFocus())
        GTEST_SKIP() << "no X server";
    // Stays at 0 if no click in this test lands on a link. The hook also keeps a real browser from
    // opening.
    int browserLaunches = 0;
    InfoPanelLinks::setUrlOpenerForTests ([&] (const juce::URL&) { return ++browserLaunches > 0; });

    const auto logo = e.infoPanelToggle.getBounds().getCentre().toFloat();
    const auto onPanel = e.infoPanel.getBounds().getTopLeft().toFloat() + juce::Point<float> (6.0f, 6.0f);
    const auto onKnob = e.driveKnob.getBounds().getCentre().toFloat();

    window.click (logo);
    EXPECT_TRUE (e.infoPanel.isVisible());
    EXPECT_GT (e.infoPanelToggle.getTargetLevel(), 0.5f); // hover highlight under the pointer
    window.click (onPanel);
    EXPECT_TRUE (e.infoPanel.isVisible());
    window.click (logo);
    EXPECT_FALSE (e.infoPanel.isVisible());

    window.click (logo);
    ASSERT_TRUE (e.infoPanel.isVisible());
    const auto driveBefore = rig.value ("Drive");
    // Press and release are sent apart, so the test can look in between: the panel must already
    // close on the press, and the knob must hold the button down.
    window.press (onKnob, true);
    EXPECT_FALSE (e.infoPanel.isVisible());
    EXPECT_TRUE (e.driveKnob.isMouseButtonDown()); // the knob still got its press
    window.press (onKnob, false);
    EXPECT_EQ (rig.value ("Drive"), driveBefore);

    // While a dialog is open, outside clicks leave the panel alone.
    window.click (logo);
    ASSERT_TRUE (e.infoPanel.isVisible());
    {
        // The dialog exists only inside this block. The same click on the knob leaves the panel
        // open here and closes it after the block.
        editor_test::OpenDialogLayer dialog (e);
        window.click (onKnob);
        EXPECT_TRUE (e.infoPanel.isVisible());
    }

    window.click (onKnob);
    EXPECT_FALSE (e.infoPanel.isVisible());
    // The sent mouse events may leave a button in this static, which later tests would see as
    // held.
    juce::ModifierKeys::currentModifiers = {};
    InfoPanelLinks::setUrlOpenerForTests ({});
    EXPECT_EQ (browserLaunches, 0);
}

TEST (EditorInput, TheOpenInfoPanelIsDrawnOverTheEditor)
{
    EditorRig rig;
    auto& e = *rig.editor;
    const auto closed = editor_test::render (e, 2.0f);
    e.toggleInfoPanel();
    ASSERT_TRUE (e.infoPanel.isVisible());
    const auto image = editor_test::render (e, 2.0f);
    editor_test::savePngIfAsked (image, "editor-info-panel");

    // The panel is drawn over the background.
    const auto c = e.infoPanel.getBounds().getTopLeft() * 2 + juce::Point<int> (40, 40);
    // The images are drawn at scale 2, so the panel corner is doubled too; 40 pixels further in is
    // 20 units. A corner at (10, 100) gives pixel (60, 240).
    EXPECT_NE (image.getPixelAt (c.x, c.y).getARGB(), closed.getPixelAt (c.x, c.y).getARGB());
}

//==============================================================================
TEST (EditorInput, GOpensTheDeveloperPageAndAChangeIsHeardAtTheNextBlock)
{
    // Two identical processors get the same input, and only one is changed. Any difference in
    // their output then comes from that change.
    EditorRig rig, control;
    auto& e = *rig.editor;
    for (auto* r : { &rig, &control })
        r->harness.setParam ("Drive", 60.0f);
    const auto input = testing_support::makeSine (2, 512, 48000.0, 60.0, 0.5f);

    auto runBoth = [&] {
        // process works in place, so each side needs its own copy of the input.
        auto a = input, b = input;
        rig.harness.process (a);
        control.harness.process (b);
        return testing_support::maxDifference (a, b);
    };
    // The two must match exactly first; a difference here would make the later one meaningless, so
    // the test stops.
    for (int block = 0; block < 8; ++block)
        ASSERT_EQ (runBoth(), 0.0f) << block;

    ASSERT_TRUE (e.keyPressed (key ('g')));
    ASSERT_TRUE (e.developerPage.isVisible());
    EXPECT_TRUE (e.developerPageOpen);
    e.developerPage.dspKnobs[1].setValue (500.0, juce::sendNotificationSync); // POST LOWCUT
    EXPECT_FLOAT_EQ (rig.proc().getDeveloperValues().postLowCut.load(), 500.0f);
    // The very next block must differ. The 60 Hz sine lies far below a 500 Hz low cut, so the
    // filter takes a good part of it away.
    EXPECT_GT (runBoth(), 1.0e-3f);

    // GR REL drives this editor's gain-reduction meter.
    e.developerPage.grReleaseSlider.setValue (3.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (e.grMeter.getReleaseStep(), 3.0f);
    e.developerPage.grReleaseSlider.setValue (0.0, juce::sendNotificationSync);
    // 0 does not stop the release: the step ends at 0.01, so the meter can still fall back.
    EXPECT_FLOAT_EQ (e.grMeter.getReleaseStep(), 0.01f);
}

TEST (EditorInput, EachDeveloperPageRendersInTheEditor)
{
    EditorRig rig;
    auto& e = *rig.editor;
    e.keyPressed (key ('g'));
    const char* names[] = { "dsp", "drive", "comp", "meter" };
    for (int page = 0; page < 4; ++page)
    {
        EXPECT_EQ (e.developerPage.getPageIndex(), page);
        EXPECT_EQ (e.developerPage.pageButton.getButtonText(), DeveloperPage::pageButtonText (page));
        const auto image = editor_test::render (e, 2.0f);
        editor_test::savePngIfAsked (image, juce::String ("editor-developer-") + names[page]);
        // triggerClick only posts the click, so the loop is pumped for it to arrive before the
        // next page is checked. The fourth click wraps from page 3 to 0.
        e.developerPage.pageButton.triggerClick();
        editor_test::pump (20);
    }
    EXPECT_EQ (e.developerPage.getPageIndex(), 0);
    EXPECT_TRUE (e.developerPage.isVisible());
}
} // namespace

namespace
{
// With a folder at the file's path the setting cannot be written, yet the click must still reach
// both open editors directly.
TEST (EditorInput, AnUnwritableShortcutFileStillSwitchesEveryOpenEditor)
{
    ShortcutFileReset noFile;
    const auto file = ShortcutFileReset::file();
    ASSERT_TRUE (file.createDirectory()); // a folder where the file belongs
    EditorRig first, second;

    first.probe().clickButton (first.editor->shortcutsButton);
    EXPECT_EQ (shortcutsFlags (first), 2);
    EXPECT_EQ (shortcutsFlags (second), 2);
    EXPECT_FALSE (second.editor->shortcutsButton.getToggleState());
    // The failed write must not have replaced the folder. It is then removed here, before the
    // reset object goes.
    EXPECT_TRUE (file.isDirectory());
    file.deleteRecursively();
}
} // namespace
