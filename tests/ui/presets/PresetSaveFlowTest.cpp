// Saving a user preset: the name sanitiser, the file written, overwriting,
// failures, and the dialogs of the flow around it.
#include "PresetUiTestSupport.h"

#include "state/AtomicFileWriter.h"
#include "ui/presets/PresetFileFlows.h"
#include "ui/presets/PresetNameSanitiser.h"
#include "ui/presets/PresetSaveFlow.h"

using namespace preset_test;

namespace
{
// Zero or fewer repetitions give an empty string.
juce::String repeated (const juce::String& s, int times)
{
    juce::String out;
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

// Folders are listed too, so a test can see a directory that sits where a preset file belongs. Two
// passes are needed because the first skips hidden entries; where a dot name is not hidden, both
// passes find it, hence the check for duplicates.
juce::StringArray fileNamesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories
                                                                              | juce::File::ignoreHiddenFiles))
        names.add (entry.getFile().getFileName());
    // Hidden ones too: a temporary file left behind would be one.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".*", juce::File::findFilesAndDirectories))
        names.addIfNotAlreadyThere (entry.getFile().getFileName());
    // The iterator promises no order, so the names are sorted, with case respected, before they
    // are compared with a fixed list.
    names.sort (false);
    return names;
}

class SavePreset : public PresetUiFixture
{
protected:
    PresetManager& manager() { return *p().getPresetManager(); }
    juce::File userDir() { return manager().userDir; }

    // Calls the save directly, past every dialog, so these tests see the bare outcome code and
    // key. Tests of the questions and messages go through flows() instead.
    PresetSaveFlow::Outcome save (const juce::String& name)
    {
        return PresetSaveFlow::saveUserPreset (p().getValueTreeState(), manager(), name);
    }

    // The first call builds the bar host, so tests that only use save() run without any UI.
    PresetFileFlows& flows() { return host().ui->getFileFlows(); }
    RecordingDialogs& dialogs() { return host().dialogs; }
};
} // namespace

TEST (PresetNameSanitiser, CleansOrRefusesNames)
{
    // 62 characters plus two trailing ones fill the limit of 64 exactly. The cut then removes the
    // six b's and exposes the " ." or "..", so trailing dots and spaces must be trimmed after the
    // cut, not only before it.
    const juce::String a62 = repeated ("a", 62);
    // Device names are refused in any case and with an extension ("con.txt"), but only as whole
    // names: "CONSOLE", "LPT10" and "COM0" pass. The last two rows are about UTF-8 bytes, not
    // characters: 57 times 4 is 228 bytes, while 64 times 4 is 256, although both stay within 64
    // characters.
    const struct
    {
        juce::String typed;
        juce::String clean; // empty: refused
    } cases[] = {
        { "  My:Mix?  ", "My Mix" },
        { "A/B", "A B" },
        { "Kick.TOB", "Kick" },
        { "Kick.tob", "Kick" },
        { " Kick .tob ", "Kick" },
        { "Tab\there\nand <more>", "Tab here and more" },
        { "a..b", "a..b" }, // the save refuses it (see below)
        { repeated ("x", 70), repeated ("x", 64) },
        { a62 + " ." + "bbbbbb", a62 },          // the cut leaves " ." at the end
        { a62 + ".." + "bbbbbb", a62 },
        { "", {} },
        { "   ", {} },
        { "...", {} },
        { ". .", {} },
        { "?*", {} },
        { "CON", {} },
        { "lpt1", {} },
        { "con.txt", {} },
        { "Nul", {} },
        { "COM9", {} },
        { "COM0", "COM0" },
        { "LPT10", "LPT10" },
        { "CONSOLE", "CONSOLE" },
        { juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x80\x94 Bass"), juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x80\x94 Bass") },
        // 57 four-byte characters fit a file name with its temporary sibling; 64 do not.
        { repeated (juce::String::fromUTF8 ("\xf0\x9f\x98\x80"), 57), repeated (juce::String::fromUTF8 ("\xf0\x9f\x98\x80"), 57) },
        { repeated (juce::String::fromUTF8 ("\xf0\x9f\x98\x80"), 64), {} },
    };

    for (const auto& c : cases)
    {
        juce::String error;
        const auto clean = sanitisePresetName (c.typed, error);
        EXPECT_EQ (clean, c.clean) << c.typed;
        // An error text is set exactly when the name is refused, so callers may test either one.
        EXPECT_EQ (error.isEmpty(), c.clean.isNotEmpty()) << c.typed;
    }
}

TEST (PresetSaveFlow, FailureCodesPickTheirDialog)
{
    // The tests below produce 1 with an unusable name, 2 with a plain file in place of the user
    // folder and 6 with a folder in place of the preset file. Code 7 shares the message of 2 and 6
    // and differs only in its title.
    const struct
    {
        int code;
        const char* title;
        const char* message;
    } cases[] = {
        { 1, "Invalid Name", "This preset name can't be used. Please choose another name." },
        { 2, "Preset not saved", "We couldn't save your preset. Please try again." },
        { 6, "Preset not saved", "We couldn't save your preset. Please try again." },
        { 7, "Save Failed", "We couldn't save your preset. Please try again." },
    };
    for (const auto& c : cases)
    {
        const auto text = PresetSaveFlow::failureTextFor (c.code);
        EXPECT_EQ (text.title, c.title) << c.code;
        EXPECT_EQ (text.message, c.message) << c.code;
    }

    // The default preset, in any case, and an empty key suggest "My Preset" rather than "Default".
    // Other keys suggest their last part, so "User/Drums/Kick" loses both folders.
    const struct
    {
        const char* key;
        const char* initial;
    } names[] = { { "Factory/Default", "My Preset" }, { "factory/default", "My Preset" }, { "", "My Preset" },
                  { "Factory/Kick Clip", "Kick Clip" }, { "User/Drums/Kick", "Kick" },      { "Loose", "Loose" } };
    for (const auto& n : names)
        EXPECT_EQ (PresetSaveFlow::initialNameFor (n.key), n.initial) << n.key;
}

TEST_F (SavePreset, TheFileLoadsBackToTheSameValues)
{
    setLiveValue (p(), "Drive", 27.0f);
    setLiveValue (p(), "Ceiling", -3.5f);
    setLiveValue (p(), "ClipMode", 4.0f);
    setLiveValue (p(), "Bypass", 1.0f);
    // Set on the live state tree on purpose: this property belongs to the A/B slots, and the check
    // on the file text below shows that the save leaves it out.
    p().getValueTreeState().state.setProperty ("isStateA", true, nullptr);

    const auto outcome = save ("  My:Mix?  ");
    ASSERT_TRUE (outcome.result.ok()) << outcome.result.message;
    EXPECT_EQ (outcome.key, "User/My Mix");

    const auto file = userDir().getChildFile ("My Mix.tob");
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE (text.contains ("\r\n"));
    // Once the CR LF pairs are taken out, a line feed that remains must have stood alone.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";
    EXPECT_TRUE (text.contains ("\"Bypass\""));
    EXPECT_FALSE (text.contains ("isStateA"));

    // Without moving the live values away first, the checks after the load would pass even if the
    // load changed nothing.
    setLiveValue (p(), "Drive", 0.0f);
    setLiveValue (p(), "Ceiling", 0.0f);
    setLiveValue (p(), "ClipMode", 0.0f);
    ASSERT_TRUE (p().loadPresetIntoActiveSlot (outcome.key));
    EXPECT_FLOAT_EQ (liveValue (p(), "Drive"), 27.0f);
    EXPECT_FLOAT_EQ (liveValue (p(), "Ceiling"), -3.5f);
    EXPECT_FLOAT_EQ (liveValue (p(), "ClipMode"), 4.0f);
}

TEST_F (SavePreset, OverwritingReplacesTheContentAndLeavesNoTemporaryFile)
{
    setLiveValue (p(), "Drive", 10.0f);
    ASSERT_TRUE (save ("Kick").result.ok());
    setLiveValue (p(), "Drive", 20.0f);
    // The typed extension is stripped, so this hits the same file as the save before it. Otherwise
    // a second file would show up in the listing.
    ASSERT_TRUE (save ("Kick.tob").result.ok());

    EXPECT_EQ (fileNamesIn (userDir()), juce::StringArray ({ "Kick.tob" }));
    setLiveValue (p(), "Drive", 0.0f);
    ASSERT_TRUE (p().loadPresetIntoActiveSlot ("User/Kick"));
    EXPECT_FLOAT_EQ (liveValue (p(), "Drive"), 20.0f);
}

TEST_F (SavePreset, ANameInAnotherCaseReplacesTheExistingPreset)
{
    writePreset (config, "User/Kick", param ("Drive", "5"));
    setLiveValue (p(), "Drive", 17.0f);

    // The lookup ignores case but returns the file as it is spelled on disk.
    EXPECT_EQ (PresetSaveFlow::existingPresetFor (manager(), "kick"), userDir().getChildFile ("Kick.tob"));
    const auto outcome = save ("kick");
    ASSERT_TRUE (outcome.result.ok());
    // The key follows the existing file, not the typed "kick", so the slot and the list go on
    // using one spelling for the preset.
    EXPECT_EQ (outcome.key, "User/Kick");
    EXPECT_EQ (fileNamesIn (userDir()), juce::StringArray ({ "Kick.tob" }));
    // The old file held 5, so finding 17 shows that the content was replaced, not just the name
    // matched.
    EXPECT_TRUE (userDir().getChildFile ("Kick.tob").loadFileAsString().contains ("17"));
}

TEST_F (SavePreset, NamesThatLeadNowhereAreRefusedBeforeAnyFileIsTouched)
{
    const auto before = fileNamesIn (userDir());
    // "a..b" gets through the sanitiser unchanged and is turned down by the save itself, with the
    // same code 1. "../Factory/Default" would lead out of the user folder to a factory preset,
    // which is why that file is checked at the end.
    for (const auto* name : { "a..b", "", "CON", ".hidden", "~home", "..", "../Factory/Default" })
    {
        const auto outcome = save (name);
        EXPECT_EQ (outcome.result.code, 1) << name;
        EXPECT_TRUE (outcome.key.isEmpty()) << name;
    }
    EXPECT_EQ (fileNamesIn (userDir()), before);
    EXPECT_TRUE (manager().factoryDir.getChildFile ("Default.tob").existsAsFile());
}

TEST_F (SavePreset, FailuresKeepWhatIsThere)
{
    // A folder where the preset file should go: nothing written, the folder intact.
    const auto folder = userDir().getChildFile ("Taken.tob");
    // The folder holds a file so that a save which cleared the way by deleting the folder would be
    // noticed.
    ASSERT_TRUE (folder.createDirectory().wasOk());
    folder.getChildFile ("inside.txt").replaceWithText ("keep");
    EXPECT_EQ (save ("Taken").result.code, 6);
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (folder.getChildFile ("inside.txt").loadFileAsString(), "keep");
    EXPECT_EQ (fileNamesIn (userDir()), juce::StringArray ({ "Taken.tob" }));

    // A plain file where the "User" folder should be.
    ASSERT_TRUE (userDir().deleteRecursively());
    // With a file of that name in the way, the user folder cannot be created. The save gives up
    // with 2 and must not remove the file to make room.
    ASSERT_TRUE (userDir().replaceWithText ("not a folder"));
    EXPECT_EQ (save ("Mine").result.code, 2);
    EXPECT_TRUE (userDir().existsAsFile());
    EXPECT_EQ (userDir().loadFileAsString(), "not a folder");
}

TEST_F (SavePreset, AnInterruptedSaveLeavesNothingListed)
{
    const auto target = userDir().getChildFile ("Half.tob");
    const auto temporary = AtomicFileWriter::temporaryFileFor (target);
    // Stands for a save that stopped after writing its temporary file but before moving it into
    // place. The content is a complete preset, so it is the name, which does not end in ".tob",
    // that has to keep it off the list.
    temporary.replaceWithText (presetText (param ("Drive", "3")));
    EXPECT_FALSE (temporary.getFileName().endsWithIgnoreCase (".tob"));

    // The list is cached, so it is rebuilt here to be sure that it was read with the temporary
    // file present.
    host().ui->rebuildPresetList();
    for (const auto& e : host().ui->getBar().getPresetList())
        EXPECT_FALSE (e.key.containsIgnoreCase ("Half")) << e.key;
}

TEST_F (SavePreset, TheFlowAsksForANameSavesAndLoadsTheNewPreset)
{
    writePreset (config, "Factory/Kick Clip", param ("Drive", "4"));
    // Loading this preset gives the slot its key, and the name suggested later, "Kick Clip", comes
    // from that key.
    ASSERT_TRUE (host().ui->loadPresetByName ("Factory/Kick Clip"));
    setLiveValue (p(), "Drive", 31.0f);
    ASSERT_TRUE (p().isSlotDirty (0));

    flows().doSavePreset();
    EXPECT_TRUE (dialogs().calls.empty()) << "the name dialog comes after the browser's close";
    // The dialog is opened from a later message, so the message loop has to run before there is
    // anything to answer.
    ASSERT_TRUE (ui_test::pumpUntil ([&] { return ! dialogs().calls.empty(); }));
    ASSERT_TRUE (dialogs().last().nameDialog);
    EXPECT_EQ (dialogs().last().title, "Save Preset");
    EXPECT_EQ (dialogs().last().message, "Enter a name for the new preset");
    EXPECT_EQ (dialogs().last().initialName, "Kick Clip");

    // 1 accepts the name. The callback runs inside this call, so the save, the load and the list
    // can be checked right away without pumping messages.
    dialogs().answerName (1, "Punchy");
    EXPECT_EQ (dialogs().calls.size(), 1u) << "no further dialog";
    EXPECT_EQ (p().getSlotPresetKey (0), "User/Punchy");
    EXPECT_EQ (host().ui->getPresetKey (0), "User/Punchy");
    EXPECT_FALSE (p().isSlotDirty (0));
    // The loaded preset had Drive 4 and the live value was 31. Seeing 31 after the new preset is
    // loaded shows that the save took the live state.
    EXPECT_FLOAT_EQ (liveValue (p(), "Drive"), 31.0f);
    // Nothing here rebuilds the list, so the flow has to do it for the new key to appear.
    bool listed = false;
    for (const auto& e : host().ui->getBar().getPresetList())
        listed = listed || e.key == "User/Punchy";
    EXPECT_TRUE (listed);
}

TEST_F (SavePreset, TheFlowAsksBeforeOverwritingAndNamesTheFileAsSpelled)
{
    writePreset (config, "User/Kick", param ("Drive", "5"));
    const auto original = presetFile (config, "User/Kick").loadFileAsString();
    setLiveValue (p(), "Drive", 23.0f);

    // Enters the flow where the name dialog would hand over its answer, so the first recorded call
    // is already the overwrite question.
    flows().onPresetNameEntered (1, "kick");
    ASSERT_EQ (dialogs().calls.size(), 1u);
    EXPECT_EQ (dialogs().last().title, "Overwrite Preset");
    EXPECT_EQ (dialogs().last().message, "\"Kick\" already exists. Overwrite it?");
    EXPECT_EQ (dialogs().last().confirmText, "OVERWRITE");
    EXPECT_EQ (dialogs().last().cancelText, "CANCEL");

    // 0 declines, and the file must stay exactly as it was. That ends this run of the flow, so the
    // name is entered again below to get a fresh question.
    dialogs().answer (0);
    EXPECT_EQ (presetFile (config, "User/Kick").loadFileAsString(), original);

    flows().onPresetNameEntered (1, "kick");
    dialogs().answer (1);
    EXPECT_NE (presetFile (config, "User/Kick").loadFileAsString(), original);
    EXPECT_EQ (fileNamesIn (userDir()), juce::StringArray ({ "Kick.tob" }));
    EXPECT_EQ (p().getSlotPresetKey (0), "User/Kick");
}

TEST_F (SavePreset, TheFlowShowsOneDialogPerFailure)
{
    const struct
    {
        const char* typed;
        const char* title;
    } cases[] = { { "   ", "Invalid Name" }, { "CON", "Invalid Name" }, { "a..b", "Invalid Name" } };

    for (const auto& c : cases)
    {
        // Cleared for each case so that the count of one covers this failure alone.
        dialogs().calls.clear();
        flows().onPresetNameEntered (1, c.typed);
        ASSERT_EQ (dialogs().calls.size(), 1u) << c.typed;
        EXPECT_EQ (dialogs().last().title, c.title) << c.typed;
        EXPECT_EQ (dialogs().last().message, "This preset name can't be used. Please choose another name.");
        EXPECT_EQ (dialogs().last().confirmText, "OK");
        EXPECT_TRUE (dialogs().last().cancelText.isEmpty());
    }

    dialogs().calls.clear();
    // A folder called "Taken.tob" does not count as an existing preset: the single dialog is the
    // failure message, with no overwrite question before it.
    ASSERT_TRUE (userDir().getChildFile ("Taken.tob").createDirectory().wasOk());
    flows().onPresetNameEntered (1, "Taken");
    ASSERT_EQ (dialogs().calls.size(), 1u);
    EXPECT_EQ (dialogs().last().title, "Preset not saved");
    EXPECT_EQ (dialogs().last().message, "We couldn't save your preset. Please try again.");

    // A cancelled name dialog ends the flow without a word.
    dialogs().calls.clear();
    // 0 means cancelled, and it wins over the text that comes with it, even a usable name.
    flows().onPresetNameEntered (0, "Anything");
    EXPECT_TRUE (dialogs().calls.empty());
    EXPECT_FALSE (userDir().getChildFile ("Anything.tob").exists());
}
