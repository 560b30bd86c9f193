// The shared shortcut switch on disk: only "1\n" or "0\n" is read, writes go
// through a temporary file, and every failure is quiet and harmless.
#include <gtest/gtest.h>

#include "state/InterfaceFlags.h"
#include "state/UserConfigFolder.h"
#include "ui/editor/ShortcutSetting.h"

#include <optional>

namespace
{
using tobUiShortcuts::ShortcutSetting;

// Exercises the shortcut switch's file in a temporary folder that each test gets afresh and that
// is removed afterwards. Tests either write raw bytes and check what the setting reads from them,
// or call its own write and inspect the file left on disk. Reading has three outcomes, on, off and
// nothing, and the last must leave the in-memory flags alone. One test also checks the default
// location used when no folder is given.
struct ShortcutSettingFixture : ::testing::Test
{
    // getNonexistentChildFile only picks an unused name, so the folder has to be created here
    // before a test puts files in it.
    ShortcutSettingFixture() { folder.createDirectory(); }
    ~ShortcutSettingFixture() override { folder.deleteRecursively(); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("brashivore-shortcut-test", {}, false);
    // Must stay declared after folder: members are initialised in declaration order, and this one
    // is built from it.
    ShortcutSetting setting { "BRASHIVORE", folder };
};

TEST_F (ShortcutSettingFixture, FileNameAndDefaultPlace)
{
    EXPECT_EQ (setting.getFile(), folder.getChildFile ("Rescale-BRASHIVORE-Shortcuts.pref"));

    const auto options = ShortcutSetting::makeShortcutSettingsOptions ("BRASHIVORE");
    EXPECT_EQ (options.applicationName, "Rescale-BRASHIVORE-Shortcuts");
    EXPECT_EQ (options.filenameSuffix, "pref");
    EXPECT_EQ (options.folderName, "Tobrek");
    EXPECT_EQ (options.osxLibrarySubFolder, "Application Support");
    EXPECT_FALSE (options.commonToAllUsers);

    // Beside the presets, under $XDG_CONFIG_HOME (the test's private folder).
    const auto file = ShortcutSetting::defaultFile ("BRASHIVORE");
    EXPECT_EQ (file, tobrekUserConfigFolder().getChildFile ("Rescale-BRASHIVORE-Shortcuts.pref"));
    // isAChildOf accepts any depth, so the maker folder may lie between the two.
    EXPECT_TRUE (file.isAChildOf (juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}))));
}

TEST_F (ShortcutSettingFixture, OnlyExactlyADigitAndALineFeedIsRead)
{
    struct Case { const char* name; std::string content; std::optional<bool> expected; };
    // Content is a std::string so that it carries its own length; the NUL row is two bytes long,
    // like a valid file, and a C string would cut it to "1".
    const Case cases[] = {
        { "1 LF", "1\n", true },
        { "0 LF", "0\n", false },
        { "1 CR LF", "1\r\n", std::nullopt },
        { "0 alone", "0", std::nullopt },
        { "10 LF", "10\n", std::nullopt },
        { "empty", "", std::nullopt },
        { "2 LF", "2\n", std::nullopt },
        { "LF 1", "\n1", std::nullopt },
        { "1 space", "1 ", std::nullopt },
        { "1 NUL", std::string ("1\0", 2), std::nullopt },
        { "long", "1\n1\n1\n1\n", std::nullopt },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (setting.getFile().replaceWithData (c.content.data(), c.content.size())) << c.name;
        EXPECT_EQ (setting.read(), c.expected) << c.name;
        // The same bytes go straight to parse, so the file path and the in-memory path must agree
        // on each row.
        EXPECT_EQ (ShortcutSetting::parse (c.content.data(), c.content.size()), c.expected) << c.name;
    }

    setting.getFile().deleteFile();
    EXPECT_EQ (setting.read(), std::nullopt) << "missing";
}

TEST_F (ShortcutSettingFixture, ReadingDecidesTheFlagOnlyForAUsableFile)
{
    struct Case { const char* content; int before; int after; };
    // Bit 0 holds the switch and bit 1 is set once a usable file has been read. From 1, "0\n"
    // clears bit 0 and sets bit 1, giving 2; from 2, "1\n" gives 3. Unusable content changes
    // neither bit, even when the start value is 0.
    const Case cases[] = {
        { "1\n", 1, 3 }, { "0\n", 1, 2 }, { "0\n", 3, 2 }, { "1\n", 2, 3 },
        { "1\r\n", 1, 1 }, { "0", 3, 3 }, { "10\n", 0, 0 },
    };
    for (const auto& c : cases)
    {
        // The null line ending makes JUCE write the text as it stands, so "\n" and "\r\n" reach
        // the disk unconverted.
        setting.getFile().replaceWithText (c.content, false, false, nullptr);
        std::atomic<int> flags { c.before };
        tobUiShortcuts::readShortcutSettingInto (flags, setting);
        EXPECT_EQ (flags.load(), c.after) << c.content;
    }
}

TEST_F (ShortcutSettingFixture, WritesTwoBytesAndReplacesTheOldFile)
{
    ASSERT_TRUE (setting.write (false));
    juce::MemoryBlock data;
    ASSERT_TRUE (setting.getFile().loadFileAsData (data));
    EXPECT_EQ (data.toString(), "0\n");
    EXPECT_EQ (data.getSize(), 2u);

    ASSERT_TRUE (setting.write (true));
    EXPECT_EQ (setting.read(), std::optional<bool> (true));
    EXPECT_EQ (setting.getFile().getSize(), 2);

    // No temporary file is left beside it.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // Hidden files are not skipped here, unlike in the count above, so a leftover temporary file
    // with a dotted name would show up too.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.tmp"), 0);
}

TEST_F (ShortcutSettingFixture, CreatesTheMakerFolderWhenMissing)
{
    // The subfolder does not exist yet; write has to create it before the file.
    ShortcutSetting nested ("BRASHIVORE", folder.getChildFile ("Tobrek"));
    ASSERT_TRUE (nested.write (true));
    EXPECT_EQ (nested.read(), std::optional<bool> (true));
}

// A folder where the file belongs, or a plain file where the folder belongs:
// reading gives nothing, writing fails quietly, and nothing is removed.
TEST_F (ShortcutSettingFixture, ObstaclesFailQuietlyAndLeaveEverythingAsItWas)
{
    const auto file = setting.getFile();
    ASSERT_TRUE (file.createDirectory());
    // The file inside makes the directory non-empty, so a write that cleared the way for itself
    // would be noticed.
    ASSERT_TRUE (file.getChildFile ("keep.txt").replaceWithText ("mine"));
    EXPECT_EQ (setting.read(), std::nullopt);
    EXPECT_FALSE (setting.write (true));
    EXPECT_TRUE (file.isDirectory());
    EXPECT_EQ (file.getChildFile ("keep.txt").loadFileAsString(), "mine");
    std::atomic<int> flags { 1 };
    tobUiShortcuts::readShortcutSettingInto (flags, setting);
    // Still 1, not 3: bit 1 stays clear because nothing was read.
    EXPECT_EQ (flags.load(), 1);

    const auto blocker = folder.getChildFile ("NotAFolder");
    ASSERT_TRUE (blocker.replaceWithText ("plain file"));
    // Here the parent is the obstacle: a plain file can't hold children, so the setting's path can
    // be neither opened nor created.
    ShortcutSetting blocked ("BRASHIVORE", blocker);
    EXPECT_EQ (blocked.read(), std::nullopt);
    EXPECT_FALSE (blocked.write (false));
    EXPECT_EQ (blocker.loadFileAsString(), "plain file");
    // The setting still works where it can.
    ShortcutSetting fine ("BRASHIVORE", folder.getChildFile ("Elsewhere"));
    EXPECT_TRUE (fine.write (false));
}
} // namespace
