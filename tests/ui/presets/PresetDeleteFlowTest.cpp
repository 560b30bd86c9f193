// Deleting the active user preset: what the file operation deletes, and the
// dialogs around it.
#include "PresetUiTestSupport.h"

#include "ui/presets/PresetDeleteFlow.h"
#include "ui/presets/PresetFileFlows.h"

using namespace preset_test;
using Outcome = PresetDeleteFlow::Outcome;

namespace
{
// Exercises deletion at two levels: deleteUserPreset directly on keys and files, and the file
// flows with dialogs that are recorded and answered by hand. askToDelete starts a flow and waits
// for its posted dialog; answer(1) then confirms and answer(0) cancels. The file operation reports
// deleted, nothingToDelete or failed, and only failed leads to a further dialog. Tests then
// compare the files on disk, the slot keys and the live Drive value, where each preset has its own
// number.
class DeletePreset : public PresetUiFixture
{
protected:
    PresetManager& manager() { return *p().getPresetManager(); }
    RecordingDialogs& dialogs() { return host().dialogs; }
    PresetFileFlows& flows() { return host().ui->getFileFlows(); }

    // Opens the confirmation for the active preset (the steps are posted).
    void askToDelete()
    {
        // Old calls are cleared so that the wait ends on the new dialog, and later counts start at
        // 1 for the confirmation.
        dialogs().calls.clear();
        flows().confirmAndDeleteCurrent();
        ASSERT_TRUE (ui_test::pumpUntil ([&] { return ! dialogs().calls.empty(); }));
    }
};
} // namespace

TEST_F (DeletePreset, OnlyFilesInsideUserAreDeleted)
{
    writePreset (config, "User/Mine", param ("Drive", "1"));
    writePreset (config, "User/Drums/Kick", param ("Drive", "2"));
    TempFolder outside;
    const auto target = outside.get().getChildFile ("Shared.tob");
    target.replaceWithText (presetText (param ("Drive", "3")));
    // The link makes User/Link an entry inside User whose content lies elsewhere; symlink returns
    // 0 on success.
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(),
                          presetFile (config, "User/Link").getFullPathName().toRawUTF8()), 0);

    // The cases run in order on the same files, which is why User/Mine succeeds once and then
    // finds nothing. Keys are trimmed and matched without case. A real file outside User is a
    // failure, while keys with ".." count as naming no file.
    const struct
    {
        const char* key;
        Outcome outcome;
        const char* goneFile; // relative to the root, or null
    } cases[] = {
        { "User/Mine", Outcome::deleted, "User/Mine.tob" },
        { " user/drums/kick ", Outcome::deleted, "User/Drums/Kick.tob" },
        { "User/Mine", Outcome::nothingToDelete, nullptr },      // already gone
        { "User/Link", Outcome::deleted, "User/Link.tob" },      // the link, not its target
        { "Factory/Default", Outcome::failed, nullptr },
        { "User/../Factory/Default", Outcome::nothingToDelete, nullptr },
        { "../Factory/Default", Outcome::nothingToDelete, nullptr },
        { "User", Outcome::nothingToDelete, nullptr },
        { "", Outcome::nothingToDelete, nullptr },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (PresetDeleteFlow::deleteUserPreset (manager(), c.key), c.outcome) << c.key;
        if (c.goneFile != nullptr)
        {
            // exists() follows links. As the link's target is still there, it would be true if the
            // link had stayed.
            EXPECT_FALSE (config.presetsRoot().getChildFile (c.goneFile).exists()) << c.key;
        }
    }

    EXPECT_TRUE (target.existsAsFile()) << "a link's target survives";
    EXPECT_TRUE (manager().factoryDir.getChildFile ("Default.tob").existsAsFile());
    EXPECT_TRUE (manager().userDir.isDirectory());
    // Deleting the last preset in a subfolder leaves the folder in place.
    EXPECT_TRUE (manager().userDir.getChildFile ("Drums").isDirectory());
}

TEST_F (DeletePreset, RefusalsExplainThemselves)
{
    const struct
    {
        const char* key;
        const char* message;
    } cases[] = { { "", "No preset selected. Select a preset to delete." },
                  { "Factory/Default", "Factory presets cannot be deleted." } };

    for (const auto& c : cases)
    {
        p().setSlotPresetKey (0, c.key);
        // The interface works from its own copy of the slot keys, so a key set on the processor
        // has to be copied over first.
        host().ui->copyPresetKeysFromProcessor();
        askToDelete();
        ASSERT_EQ (dialogs().calls.size(), 1u) << c.key;
        EXPECT_EQ (dialogs().last().title, "Delete Preset");
        EXPECT_EQ (dialogs().last().message, c.message);
        EXPECT_EQ (dialogs().last().confirmText, "OK");
        // An empty cancel text means a dialog with one button, so there is nothing to confirm.
        EXPECT_TRUE (dialogs().last().cancelText.isEmpty());
    }
    EXPECT_TRUE (manager().factoryDir.getChildFile ("Default.tob").existsAsFile());
}

TEST_F (DeletePreset, ConfirmedDeletionLoadsTheDefaultPreset)
{
    writePreset (config, "User/Drums/Kick", param ("Drive", "9"));
    ASSERT_TRUE (host().ui->loadPresetByName ("User/Drums/Kick"));

    askToDelete();
    EXPECT_EQ (dialogs().last().title, "Delete Preset");
    // Only the last part of the key is shown, not the Drums folder.
    EXPECT_EQ (dialogs().last().message, "Are you sure you want to permanently delete\n\"Kick\"?");
    EXPECT_EQ (dialogs().last().confirmText, "Delete");
    EXPECT_EQ (dialogs().last().cancelText, "Cancel");

    dialogs().answer (0);
    EXPECT_TRUE (presetFile (config, "User/Drums/Kick").existsAsFile()) << "Cancel changes nothing";
    EXPECT_EQ (p().getSlotPresetKey (0), "User/Drums/Kick");

    askToDelete();
    dialogs().answer (1);
    EXPECT_FALSE (presetFile (config, "User/Drums/Kick").exists());
    // Default is loaded like a freshly chosen preset: the slot is not dirty and Drive goes from 9
    // to 0.
    EXPECT_EQ (p().getSlotPresetKey (0), "Factory/Default");
    EXPECT_FALSE (p().isSlotDirty (0));
    EXPECT_FLOAT_EQ (liveValue (p(), "Drive"), 0.0f);
    for (const auto& e : host().ui->getBar().getPresetList())
        EXPECT_NE (e.key, "User/Drums/Kick");
    // askToDelete cleared the list, so the one call is the confirmation itself.
    EXPECT_EQ (dialogs().calls.size(), 1u) << "no failure dialog";
}

TEST_F (DeletePreset, AFileRemovedMeanwhileStillCountsAsDeleted)
{
    writePreset (config, "User/Mine", param ("Drive", "9"));
    ASSERT_TRUE (host().ui->loadPresetByName ("User/Mine"));
    askToDelete();
    // The file goes while the dialog is open. The deletion then has nothing to delete, which is
    // handled like success.
    ASSERT_TRUE (presetFile (config, "User/Mine").deleteFile());
    dialogs().answer (1);
    EXPECT_EQ (p().getSlotPresetKey (0), "Factory/Default");
    EXPECT_EQ (dialogs().calls.size(), 1u);
}

TEST_F (DeletePreset, TheConfirmedPresetIsDeletedEvenAfterASlotSwitch)
{
    writePreset (config, "User/First", param ("Drive", "1"));
    writePreset (config, "User/Second", param ("Drive", "2"));
    ASSERT_TRUE (host().ui->loadPresetByName ("User/First"));
    // Each slot gets its own preset, with Drive at 1 in A and 2 in B, so the live value shows
    // which one is sounding.
    p().selectSlotB();
    ASSERT_TRUE (host().ui->loadPresetByName ("User/Second"));
    p().selectSlotA();
    host().ui->copyPresetKeysFromProcessor();

    askToDelete(); // names "First"
    EXPECT_TRUE (dialogs().last().message.contains ("\"First\""));

    // The user switches to B before answering.
    p().selectSlotB();
    host().ui->copyPresetKeysFromProcessor();
    // The answer applies to the key named when the dialog opened, not to the slot active now.
    dialogs().answer (1);

    EXPECT_FALSE (presetFile (config, "User/First").exists());
    EXPECT_TRUE (presetFile (config, "User/Second").existsAsFile());
    // B keeps its own preset and sound; A's stale key is for the bar to clear.
    EXPECT_EQ (p().getSlotPresetKey (1), "User/Second");
    // 2 is B's own value; loading Default would have given 0.
    EXPECT_FLOAT_EQ (liveValue (p(), "Drive"), 2.0f);
}

TEST_F (DeletePreset, WhatCannotBeDeletedStays)
{
    writePreset (config, "User/Stuck", param ("Drive", "9"));
    ASSERT_TRUE (host().ui->loadPresetByName ("User/Stuck"));
    askToDelete();

    // A folder with content where the file was: nothing to delete, no error,
    // the default preset is loaded and the folder stays.
    ASSERT_TRUE (presetFile (config, "User/Stuck").deleteFile());
    // The directory takes the very path of the preset file, extension included.
    ASSERT_TRUE (presetFile (config, "User/Stuck").createDirectory().wasOk());
    presetFile (config, "User/Stuck").getChildFile ("x").replaceWithText ("x");
    dialogs().answer (1);
    EXPECT_TRUE (presetFile (config, "User/Stuck").isDirectory());
    EXPECT_EQ (dialogs().calls.size(), 1u);
    EXPECT_EQ (p().getSlotPresetKey (0), "Factory/Default");

    // A key outside "User" that reaches the confirmation is refused with the failure dialog.
    const auto counter = p().getStateChangeCounter();
    // Called directly because confirmAndDeleteCurrent turns a factory key away before it asks for
    // confirmation. The 1 is the confirming answer.
    flows().onDeleteConfirmed (1, "Factory/Default");
    ASSERT_EQ (dialogs().calls.size(), 2u);
    EXPECT_EQ (dialogs().last().title, "Delete Preset");
    EXPECT_EQ (dialogs().last().message, "We couldn't delete this preset. Please try again.");
    EXPECT_TRUE (manager().factoryDir.getChildFile ("Default.tob").existsAsFile());
    // An unchanged counter shows that the refusal loaded no preset.
    EXPECT_EQ (p().getStateChangeCounter(), counter);
}
