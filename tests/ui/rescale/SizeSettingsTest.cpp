/*
 * Checks how the chosen size percent is kept on disk: which stored texts are accepted, what a read
 * gives when the file is unusable, and where and in what form a write lands. Except for the
 * default-folder test, the tests pass in a temporary folder, so they do not touch the settings
 * under the config home. Reads fall back to 100 in every failing case, while a failed write
 * returns false.
 */
#include <gtest/gtest.h>

#include "RescaleTestSupport.h"
#include "state/UserConfigFolder.h"
#include "ui/rescale/SizeSettings.h"

using tobRescale::SizeSettings;

namespace
{
// The tests below spell the resulting name out as "Rescale-BRASHIVORE", so a change to either part
// must be made there too.
const juce::String settingsName = "Rescale-" + rescale_test::productName;

TEST (SizeSettings, OnlyTheListedSizesAreReadBack)
{
    struct Case { const char* stored; int expected; };
    // Surrounding spaces are accepted, but a leading number is not enough: "150abc" gives 100, and
    // so does 150 padded with zeros to 16 digits.
    const Case cases[] = {
        { "75", 75 }, { "100", 100 }, { "150", 150 }, { "200", 200 },
        { " 200 ", 200 },
        { "125", 100 }, { "0", 100 }, { "-75", 100 }, { "300", 100 },
        { "big", 100 }, { "150abc", 100 }, { "1.5e2", 100 }, { "", 100 },
        { "0000000000000150", 100 },
    };
    for (const auto& c : cases)
    {
        rescale_test::TempFolder folder;
        folder.storePercentText (c.stored);
        EXPECT_EQ (SizeSettings (settingsName, folder.get()).readPercent(), c.expected) << "'" << c.stored << "'";
    }
}

TEST (SizeSettings, AMissingOrDamagedFileReads100)
{
    rescale_test::TempFolder folder;
    const SizeSettings settings (settingsName, folder.get());
    EXPECT_EQ (settings.readPercent(), 100);

    // The tag is cut off after a valid 200, so reading 100 shows that nothing is salvaged from
    // broken XML.
    settings.getFile().replaceWithText ("<PROPERTIES><VALUE name=\"percent\" val=\"200\"");
    EXPECT_EQ (settings.readPercent(), 100);

    // A folder where the file should be: nothing read, nothing written, no crash.
    settings.getFile().deleteFile();
    settings.getFile().createDirectory();
    EXPECT_EQ (settings.readPercent(), 100);
    EXPECT_FALSE (settings.writePercent (150));
}

TEST (SizeSettings, AWrittenSizeIsReadByANewReader)
{
    rescale_test::TempFolder folder;
    const auto nested = folder.get().getChildFile ("not yet there");
    // Each call builds its own object, so the 200 cannot come from a member set by the write.
    EXPECT_TRUE (SizeSettings (settingsName, nested).writePercent (200));
    EXPECT_EQ (SizeSettings (settingsName, nested).readPercent(), 200);
    EXPECT_EQ (SizeSettings (settingsName, nested).getFile().getFileName(), "Rescale-BRASHIVORE.settings");

    // Stored as XML under the key "percent".
    const auto xml = juce::parseXML (SizeSettings (settingsName, nested).getFile());
    ASSERT_NE (xml, nullptr);
    ASSERT_NE (xml->getChildByName ("VALUE"), nullptr);
    EXPECT_EQ (xml->getChildByName ("VALUE")->getStringAttribute ("name"), "percent");
}

TEST (SizeSettings, TheDefaultFolderIsTheMakerFolderUnderTheConfigHome)
{
    // The test program points XDG_CONFIG_HOME at its private home.
    const auto folder = SizeSettings::defaultFolder (settingsName);
    EXPECT_EQ (folder, tobrekUserConfigFolder());
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    ASSERT_TRUE (xdg.isNotEmpty());
    EXPECT_EQ (folder, juce::File (xdg).getChildFile ("Tobrek"));
    // Not the visible folder JUCE would pick in the home folder.
    EXPECT_NE (folder, juce::File ("~/Tobrek"));
    EXPECT_EQ (SizeSettings (settingsName).getFile(), folder.getChildFile ("Rescale-BRASHIVORE.settings"));

    const auto options = SizeSettings::makeSettingsOptions (settingsName);
    EXPECT_EQ (options.applicationName, "Rescale-BRASHIVORE");
    // The suffix carries no dot, though the file name above ends in ".settings".
    EXPECT_EQ (options.filenameSuffix, "settings");
    EXPECT_EQ (options.folderName, "Tobrek");
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
}
} // namespace
