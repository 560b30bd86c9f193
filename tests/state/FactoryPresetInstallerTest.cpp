// Installing the factory presets into a preset root.
#include <gtest/gtest.h>

#include "PresetTestSupport.h"
#include "state/FactoryPresetInstaller.h"
#include "state/FactoryPresets.h"

using namespace PresetTestSupport;

namespace
{
// GoogleTest builds a new fixture object for each test, so root is constructed afresh every time.
// The path helpers only compose names and create nothing on disk: a test that needs a folder must
// create it itself or let the install do so.
class FactoryInstall : public ::testing::Test
{
protected:
    juce::File presets() const { return root.get().getChildFile ("Presets"); }
    juce::File factory (const juce::String& name) const { return presets().getChildFile ("Factory").getChildFile (name); }
    juce::File manifest() const { return presets().getChildFile (FactoryPresetInstaller::manifestFileName); }

    // Joins the preset table into one line per file, in table order, with "\n" after the last line
    // too. The tests compare it with the whole manifest text, so a changed order, a missing final
    // newline or "\r\n" endings would fail.
    static juce::String expectedManifest()
    {
        juce::String text;
        for (int i = 0; i < FactoryPresets::numPresets; ++i)
            text << "Factory/" << FactoryPresets::get (i).fileName << "\n";
        return text;
    }

    // Compares bytes, not just existence, but does not notice extra files. The ASSERT only leaves
    // this helper, so the calling test still runs its remaining checks.
    void expectAllInstalled() const
    {
        for (int i = 0; i < FactoryPresets::numPresets; ++i)
        {
            const auto& preset = FactoryPresets::get (i);
            juce::MemoryBlock content;
            ASSERT_TRUE (factory (preset.fileName).loadFileAsData (content)) << preset.fileName;
            EXPECT_EQ (content, juce::MemoryBlock (preset.data, (size_t) preset.size)) << preset.fileName;
        }
    }

    TempFolder root;
};
} // namespace

TEST_F (FactoryInstall, FreshRootGetsEveryPresetAndTheManifest)
{
    // Neither Presets nor Factory is created by the test before this call, so the install has to
    // make both.
    const auto result = FactoryPresetInstaller::install (presets());

    EXPECT_TRUE (result.succeeded());
    expectAllInstalled();
    EXPECT_EQ (manifest().loadFileAsString(), expectedManifest());

    // Nothing else: no temporary files are left behind.
    EXPECT_EQ (presets().getChildFile ("Factory").getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 16);
    // Only files are counted here, so the Factory folder stays out of the count and the one hit is
    // the manifest.
    EXPECT_EQ (presets().getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}

TEST_F (FactoryInstall, RewritesEditedFilesAndLeavesUntouchedOnesAlone)
{
    ASSERT_TRUE (FactoryPresetInstaller::install (presets()).succeeded());

    const auto untouched = factory ("Kick Clip.tob");
    const auto edited = factory ("Smashed Rooms.tob");
    const auto deleted = factory ("Snare Crack.tob");
    // Months count from 0 in juce::Time, so this is noon on 1 January 2001. Rewriting the file
    // would move its time to now, which makes the old time proof that an already correct file was
    // not written again.
    const juce::Time past (2001, 0, 1, 12, 0);
    ASSERT_TRUE (untouched.setLastModificationTime (past));
    ASSERT_TRUE (edited.replaceWithText (presetText (param ("Drive", "1"))));
    ASSERT_TRUE (deleted.deleteFile());

    EXPECT_TRUE (FactoryPresetInstaller::install (presets()).succeeded());
    expectAllInstalled();
    EXPECT_EQ (untouched.getLastModificationTime(), past);
}

TEST_F (FactoryInstall, StaleManifestEntriesDeleteOnlyFactoryPresetFiles)
{
    // Each entry breaks one condition for deletion: wrong folder, a path with "..", a subfolder,
    // another extension, "factory" in lower case, a name that starts with a dot, or no folder.
    // "Factory/../x.tob" leads to the same file as the plain "x.tob" at the end.
    const juce::StringArray keep { "User/Mine.tob", "Factory/../x.tob", "Other/x.tob",  "Factory/Sub/x.tob",
                                   "Factory/notes.txt", "factory/Lower.tob", "Factory/.hidden.tob", "x.tob" };
    // createDirectory also creates missing parents, so this one call makes Presets and Factory
    // too.
    presets().getChildFile ("Factory/Sub").createDirectory();
    presets().getChildFile ("User").createDirectory();
    presets().getChildFile ("Other").createDirectory();
    // On a file system that ignores case this is the Factory folder that already exists.
    presets().getChildFile ("factory").createDirectory();

    for (const auto& entry : keep)
        ASSERT_TRUE (presets().getChildFile (entry).replaceWithText ("mine")) << entry;

    ASSERT_TRUE (factory ("Old Preset.tob").replaceWithText ("old"));
    // "Old Preset.tob" is listed here but is not in the preset table, which makes it stale. The
    // last argument keeps "\n" as written, since replaceWithText otherwise turns line ends into
    // "\r\n".
    ASSERT_TRUE (manifest().replaceWithText ("Factory/Old Preset.tob\n" + keep.joinIntoString ("\n") + "\n", false, false, "\n"));

    EXPECT_TRUE (FactoryPresetInstaller::install (presets()).succeeded());
    EXPECT_FALSE (factory ("Old Preset.tob").exists());

    for (const auto& entry : keep)
        EXPECT_TRUE (presets().getChildFile (entry).existsAsFile()) << entry;

    // The kept files drop out of the manifest, which again lists just the current presets.
    EXPECT_EQ (manifest().loadFileAsString(), expectedManifest());
}

TEST_F (FactoryInstall, BlockedFoldersReportFailureAndKeepTheManifest)
{
    // A plain file where the Factory folder should be.
    presets().createDirectory();
    ASSERT_TRUE (presets().getChildFile ("Factory").replaceWithText ("in the way"));
    ASSERT_TRUE (manifest().replaceWithText ("Factory/Old Preset.tob\n", false, false, "\n"));

    EXPECT_FALSE (FactoryPresetInstaller::install (presets()).succeeded());
    // The old list has to survive a failed install. If it were replaced, "Old Preset.tob" would no
    // longer be known as stale in a later run.
    EXPECT_EQ (manifest().loadFileAsString(), "Factory/Old Preset.tob\n");

    // A plain file where the root should be.
    const auto blockedRoot = root.get().getChildFile ("File");
    ASSERT_TRUE (blockedRoot.replaceWithText ("in the way"));
    const auto result = FactoryPresetInstaller::install (blockedRoot);
    EXPECT_FALSE (result.rootUsable);
    EXPECT_FALSE (result.succeeded());
}

// The flag is static and shared by the managers, so the order good, blocked, good matters: the
// last step shows that a successful install clears a failure left by an earlier one.
TEST_F (FactoryInstall, ConstructorPublishesTheOutcome)
{
    BrashivoreAudioProcessor processor;

    {
        PresetManager manager (processor.getValueTreeState(), "BRASHIVORE", presets());
        EXPECT_FALSE (PresetManager::factoryInstallFailed.load());
        EXPECT_TRUE (manager.userDir.isDirectory());
    }

    const auto blocked = root.get().getChildFile ("Blocked");
    ASSERT_TRUE (blocked.replaceWithText ("in the way"));
    {
        PresetManager manager (processor.getValueTreeState(), "BRASHIVORE", blocked);
        EXPECT_TRUE (PresetManager::factoryInstallFailed.load());
        EXPECT_TRUE (manager.listPresetKeys().isEmpty());
    }

    PresetManager again (processor.getValueTreeState(), "BRASHIVORE", presets());
    EXPECT_FALSE (PresetManager::factoryInstallFailed.load());
}

// writeFirstPassFiles takes the Factory folder itself, unlike install, which takes the preset
// root. Two files are seeded, one of them Default.tob, and the final count of 16 means the other
// 14 were added.
TEST_F (FactoryInstall, FirstPassWritesDefaultAndOnlyMissingKnownFiles)
{
    const auto folder = root.get().getChildFile ("Factory");
    folder.createDirectory();
    ASSERT_TRUE (folder.getChildFile ("Default.tob").replaceWithText ("edited"));
    ASSERT_TRUE (folder.getChildFile ("Kick Clip.tob").replaceWithText ("edited"));

    FactoryPresetInstaller::writeFirstPassFiles (folder);

    EXPECT_EQ (folder.getChildFile ("Default.tob").getSize(), 608);       // overwritten
    EXPECT_EQ (folder.getChildFile ("Kick Clip.tob").loadFileAsString(), "edited"); // kept
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 16);
    EXPECT_FALSE (folder.getChildFile ("A Taste Of Hard Clipping.tob").exists());
}

TEST (ShippedEntries, NormaliseAndClassify)
{
    // After C++ escaping the input holds doubled backslashes. Normalising trims the spaces, turns
    // backslashes into slashes, merges repeated ones and drops the leading one.
    EXPECT_EQ (FactoryPresetInstaller::normaliseShippedEntry ("  \\\\Factory\\\\A.tob "), "Factory/A.tob");

    // Deletable is the narrower class: the rows that are deletable are also shipped, but not the
    // reverse. The extension matches in either case ("A.TOB"), while the folder has to be spelled
    // "Factory" before a file may be deleted.
    const struct
    {
        const char* entry;
        bool shipped, deletable;
    } cases[] = {
        { "Factory/A.tob", true, true },
        { "/Factory//A.tob", true, true },
        { "Factory\\A.tob", true, true },
        { "Factory/A.TOB", true, true },
        { "Factory/Sub/A.tob", true, false },
        { "Factory/A.txt", true, false },
        { "Factory/.tob", true, false },
        { "Other/A.tob", true, false },
        { "factory/A.tob", true, false },
        { "User/A.tob", false, false },
        { "Factory/../A.tob", false, false },
        { "Factory/C:A.tob", false, false },
        { "A.tob", false, false },
        { "", false, false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (FactoryPresetInstaller::isShippedFactoryEntry (c.entry), c.shipped) << c.entry;
        EXPECT_EQ (FactoryPresetInstaller::isDeletableFactoryEntry (c.entry), c.deletable) << c.entry;
    }
}
