// Preset keys from users and files: normalisation, resolution (never outside
// the preset root) and listing.
#include <gtest/gtest.h>

#include "PresetTestSupport.h"

#include <random>
#include <unistd.h>

using namespace PresetTestSupport;

namespace
{
class PresetKeys : public ::testing::Test
{
protected:
    PresetKeys() : manager (processor.getValueTreeState(), BrashivoreAudioProcessor::productName, root.get().getChildFile ("Presets")) {}

    juce::File file (const juce::String& relative) const { return manager.presetsRoot.getChildFile (relative); }

    void touch (const juce::String& relative) const
    {
        auto f = file (relative);
        f.getParentDirectory().createDirectory();
        ASSERT_TRUE (f.replaceWithText (presetText (param ("Drive", "1"))));
    }

    BrashivoreAudioProcessor processor;
    TempFolder root;
    PresetManager manager;
};
} // namespace

TEST (PresetKeyNormalisation, CleansSeparatorsExtensionAndSpacesButRejectsNothing)
{
    const struct
    {
        const char* key;
        const char* expected;
    } cases[] = {
        { "  Factory\\\\Kick Clip.TOB  ", "Factory/Kick Clip" },
        { "///User//A.tob", "User/A" },
        { "User/A .tob", "User/A" },
        { "Warm Drums", "Warm Drums" },
        { "Factory/../../x", "Factory/../../x" },
        { "C:\\x", "C:/x" },
        { "x.tob.tob", "x.tob" },
        { ".tob", "" },
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PresetManager::normalisePresetKey (c.key), juce::String (c.expected)) << c.key;
}

TEST_F (PresetKeys, ResolvesOnlyInsideTheRootAndKeysWithoutFolderOnlyToExistingUserFiles)
{
    touch ("User/Warm Drums.tob");

    const struct
    {
        const char* key;
        const char* expected; // relative to the root; nullptr for the empty file
    } cases[] = {
        { "Factory/Kick Clip", "Factory/Kick Clip.tob" },
        { " Factory\\Kick Clip.TOB ", "Factory/Kick Clip.tob" },
        { "Factory/Not There", "Factory/Not There.tob" },
        { "Warm Drums", "User/Warm Drums.tob" },
        { "Cold Drums", nullptr },
        { "/etc/passwd", "etc/passwd.tob" }, // leading slashes go: stays below the root
        { "\\\\server\\share\\x", "server/share/x.tob" },
        { "User/Sub/Deep", "User/Sub/Deep.tob" },
        { "Factory/../../x", nullptr },
        { "..\\..\\x", nullptr },
        { "..", nullptr },
        { "User/..", nullptr },
        { "C:/x", nullptr },
        { "c:\\x", nullptr },
        { "User/a:b", nullptr },
        { "~", nullptr },
        { "~x", nullptr },
        { "~root/x", nullptr },
        { "User/~x", nullptr },
        { "./x", nullptr },
        { "User/./x", nullptr },
        { ".hidden", nullptr },
        { "User/.x", nullptr },
        { "User/", nullptr },
        { "User/a\tb", nullptr },
        { "", nullptr },
        { "   ", nullptr },
    };

    for (const auto& c : cases)
    {
        const auto resolved = manager.resolvePresetFile (c.key);

        if (c.expected == nullptr)
            EXPECT_EQ (resolved, juce::File()) << c.key;
        else
            EXPECT_EQ (resolved, file (c.expected)) << c.key;
    }
}

TEST_F (PresetKeys, EveryResolvedKeyLiesUnderTheRootAndFolderlessKeysUnderUser)
{
    // Names that would escape if any rule slipped: a home-folder name, dots, colons.
    for (const auto* name : { "a", "B", "a.b", "..a", "~a", " a" })
        manager.userDir.getChildFile (juce::String (name) + ".tob").replaceWithText ("x");

    const juce::String alphabet ("aB/\\.~: .\\/");
    std::mt19937 random (1234);
    std::uniform_int_distribution<int> length (0, 10), pick (0, alphabet.length() - 1);
    int resolvedCount = 0;

    for (int i = 0; i < 50000; ++i)
    {
        juce::String key;
        for (int n = length (random); --n >= 0;)
            key += alphabet[pick (random)];

        const auto resolved = manager.resolvePresetFile (key);

        if (resolved == juce::File())
            continue;

        ++resolvedCount;
        const auto path = resolved.getFullPathName();
        ASSERT_TRUE (resolved.isAChildOf (manager.presetsRoot)) << key << " -> " << path;
        ASSERT_TRUE (path.startsWith (manager.presetsRoot.getFullPathName() + "/")) << key;

        for (const auto& segment : juce::StringArray::fromTokens (resolved.getRelativePathFrom (manager.presetsRoot), "/", {}))
            ASSERT_TRUE (segment.isNotEmpty() && ! segment.startsWithChar ('.') && ! segment.startsWithChar ('~'))
                << key << " -> " << path;

        if (! PresetManager::normalisePresetKey (key).containsChar ('/'))
        {
            ASSERT_TRUE (resolved.isAChildOf (manager.userDir)) << key << " -> " << path;
            ASSERT_TRUE (resolved.existsAsFile()) << key;
        }
    }

    EXPECT_GT (resolvedCount, 1000); // the generator does reach usable keys
}

TEST_F (PresetKeys, ListsEveryFolderDepthSortedWithoutCase)
{
    manager.factoryDir.deleteRecursively();
    touch ("Factory/Default.tob");
    touch ("Factory/Z.tob");
    touch ("User/B.tob");
    touch ("user/a.tob");
    touch ("User/Sub/Deep.tob");
    touch ("Loose.tob");               // directly in the root: not a preset
    touch ("User/notes.txt");          // not a preset file
    touch ("User/.Hidden.tob");        // hidden
    touch (".Cache/Inside.tob");       // inside a hidden folder
    touch ("User/.Mine.tob.1a2b.tmp"); // what an interrupted save leaves

    const juce::StringArray expected { "Factory/Default", "Factory/Z", "user/a", "User/B", "User/Sub/Deep" };
    EXPECT_EQ (manager.listPresetKeys(), expected);

    for (const auto& key : manager.listPresetKeys())
        EXPECT_TRUE (manager.resolvePresetFile (key).existsAsFile()) << key;
}

TEST_F (PresetKeys, ListingSurvivesLinkLoopsAndMissingRoot)
{
    manager.factoryDir.deleteRecursively();
    touch ("User/A.tob");
    const auto before = manager.listPresetKeys();

    // A link back to the root and one to itself: each folder is walked once.
    ASSERT_EQ (::symlink (manager.presetsRoot.getFullPathName().toRawUTF8(),
                          file ("User/Loop").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink (file ("User/Self").getFullPathName().toRawUTF8(), file ("User/Self").getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (manager.listPresetKeys(), before);

    // A linked folder outside the root is listed through its link.
    TempFolder shared;
    shared.get().getChildFile ("Shared.tob").replaceWithText (presetText (param ("Drive", "1")));
    ASSERT_EQ (::symlink (shared.get().getFullPathName().toRawUTF8(), file ("User/Linked").getFullPathName().toRawUTF8()), 0);
    EXPECT_TRUE (manager.listPresetKeys().contains ("User/Linked/Shared"));

    manager.presetsRoot.deleteRecursively();
    EXPECT_TRUE (manager.listPresetKeys().isEmpty());
}

TEST_F (PresetKeys, KeysMatchFilesWithoutCaseAsOnEveryPlatform)
{
    manager.factoryDir.deleteRecursively();
    touch ("User/Mixed Case.tob");
    touch ("User/Loud.TOB");
    touch ("Extra/Twin.tob");
    touch ("Extra/twin.tob"); // only possible on a case-sensitive file system

    // Another spelling of a key finds the existing file rather than a new path
    // next to it, so saving over it cannot create a second preset.
    EXPECT_EQ (manager.resolvePresetFile ("user/mixed case"), file ("User/Mixed Case.tob"));
    EXPECT_EQ (manager.resolvePresetFile ("mixed case"), file ("User/Mixed Case.tob"));
    EXPECT_EQ (manager.resolvePresetFile ("USER/New One"), file ("User/New One.tob"));
    EXPECT_EQ (manager.resolvePresetFile ("User/Loud"), file ("User/Loud.TOB"));

    // Spellings that differ only in case are one preset; each key resolves to its own file.
    const juce::StringArray expected { "Extra/Twin", "User/Loud", "User/Mixed Case" };
    EXPECT_EQ (manager.listPresetKeys(), expected);
    EXPECT_EQ (manager.resolvePresetFile ("Extra/Twin"), file ("Extra/Twin.tob"));
    EXPECT_EQ (manager.resolvePresetFile ("extra/TWIN"), file ("Extra/Twin.tob"));
}
