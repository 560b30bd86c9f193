// Preset keys as the editor reads them, the cached list, stepping through it
// and the browser's reopen guard.
#include <gtest/gtest.h>

#include "ui/presets/PresetKeys.h"
#include "ui/presets/PresetList.h"
#include "ui/presets/ReopenGuard.h"

// The first folder decides, after trimming, in any case and with either slash: "User\\Mine" and
// "USER/Deep/Kick" both count as user keys. A key without a folder, such as "Loose" or "", gives
// false as well, so false does not prove that a "User" folder is present.
TEST (PresetKeys, NonUserKeysHaveAFolderOtherThanUser)
{
    // "Users/X" guards against a plain prefix test, since it begins with "User" yet names another
    // folder. "/User/X" gives true because its part before the first slash is empty.
    const struct
    {
        const char* key;
        bool nonUser;
    } cases[] = {
        { "Factory/Default", true }, { "user/Mine", false },  { "Loose", false },   { "User\\Mine", false },
        { "/User/X", true },         { "  User/Trim ", false }, { "Bass/X", true }, { "Users/X", true },
        { "", false },               { "USER/Deep/Kick", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isNonUserPresetKey (c.key), c.nonUser) << c.key;
}

TEST (PresetKeys, SplitGivesTheFirstFolderAndTheLastName)
{
    // Middle folders are dropped: "User/Sub/Deep" yields "User" and "Deep". An empty first folder
    // or an empty name makes the split fail, while an empty middle part, as in "User//X", does not
    // matter.
    const struct
    {
        const char* key;
        bool ok;
        const char* folder;
        const char* name;
    } cases[] = {
        { "User/Sub/Deep", true, "User", "Deep" }, { "Factory/Kick Clip", true, "Factory", "Kick Clip" },
        { "NoFolder", false, "", "" },             { "/User/X", false, "", "" },
        { "User/", false, "", "" },                { "User//X", true, "User", "X" },
    };
    for (const auto& c : cases)
    {
        juce::String folder, name;
        EXPECT_EQ (splitPresetKey (c.key, folder, name), c.ok) << c.key;
        // The outputs are compared only after a successful split, so this test leaves open what a
        // refused key does to them.
        if (c.ok)
        {
            EXPECT_EQ (folder, c.folder) << c.key;
            EXPECT_EQ (name, c.name) << c.key;
        }
    }
    EXPECT_EQ (presetNameOfKey ("User/Drums/Kick"), "Kick");
    // Unlike splitPresetKey, which refuses a key without a folder, this gives back the whole key.
    EXPECT_EQ (presetNameOfKey ("Loose"), "Loose");
}

TEST (PresetList, EachKeyOnceInNaturalOrderWithoutCase)
{
    // Of "User/b" and "User/B" the first spelling given is the one kept. Numbers compare by value,
    // so 2, 3, 10 is the order, and the lower-case "factory/kick 3" sorts between its neighbours.
    const struct
    {
        juce::StringArray keys;
        juce::StringArray expected;
    } cases[] = {
        { { "User/b", "User/B", "User/a" }, { "User/a", "User/b" } },
        { { "Factory/Kick 10", "Factory/Kick 2", "factory/kick 3" }, { "Factory/Kick 2", "factory/kick 3", "Factory/Kick 10" } },
        { {}, {} },
    };
    for (const auto& c : cases)
    {
        const auto list = buildPresetList (c.keys);
        juce::StringArray got;
        for (const auto& e : list)
        {
            got.add (e.key);
            // An entry's name is the full key with its folder, not just the last part.
            EXPECT_EQ (e.name, e.key);
            EXPECT_EQ (e.isNonUser, isNonUserPresetKey (e.key));
        }
        EXPECT_EQ (got, c.expected) << c.keys.joinIntoString (",");
    }
}

TEST (PresetList, SteppingWrapsAndStartsFromTheFirstEntryForAnUnknownKey)
{
    // With indices 0 to 3, "Factory/Kick" at 2 steps forward to 3, and "User/Mine" at 3 wraps to
    // 0. A key not in the list counts as index 0, so it steps to 1 or back to 3.
    const auto list = buildPresetList ({ "Bass/X", "Factory/Default", "Factory/Kick", "User/Mine" });
    // Natural order: Bass/X, Factory/Default, Factory/Kick, User/Mine.
    const struct
    {
        const char* current;
        int direction;
        int expected;
    } cases[] = {
        { "Bass/X", 1, 1 },        { "Factory/Kick", 1, 3 }, { "User/Mine", 1, 0 }, // across folders, wrapping
        { "Bass/X", -1, 3 },       { "factory/default", -1, 0 },                    // case ignored
        { "", 1, 1 },              { "", -1, 3 },                                   // empty: from the first
        { "User/Gone", 1, 1 },     { "User/Gone", -1, 3 },                          // unknown: from the first
    };
    for (const auto& c : cases)
        EXPECT_EQ (presetStepIndex (list, c.current, c.direction), c.expected) << c.current << " " << c.direction;

    // An empty list has no index to give, so callers must check for -1 before they use the result.
    EXPECT_EQ (presetStepIndex ({}, "User/Mine", 1), -1);
}

TEST (ReopenGuard, HoldsForItsSpanAcrossTheCounterWrap)
{
    const struct
    {
        // 0xFFFFFFFF + 219 wraps to 218, so the span itself crosses zero. 0x7FFFFFF0 + 219 passes
        // 0x80000000, where a comparison of the values as signed numbers would change its answer.
        juce::uint32 armedAt;
    } cases[] = { { 1000u }, { 0xFFFFFF00u }, { 0xFFFFFFFFu }, { 0x7FFFFFF0u } };

    for (const auto& c : cases)
    {
        ReopenGuard guard;
        EXPECT_FALSE (guard.blocks (c.armedAt)) << "a guard never armed blocks nothing";
        guard.arm (c.armedAt, 220);
        EXPECT_TRUE (guard.blocks (c.armedAt)) << c.armedAt;
        EXPECT_TRUE (guard.blocks (c.armedAt + 219)) << c.armedAt;
        // The span is half open: 219 after arming still blocks, 220 no longer does.
        EXPECT_FALSE (guard.blocks (c.armedAt + 220)) << c.armedAt;
        EXPECT_FALSE (guard.blocks (c.armedAt + 5000)) << c.armedAt;
        // Long after, even half a counter period away, it stays open.
        EXPECT_FALSE (guard.blocks (c.armedAt + 0x80000000u)) << c.armedAt;
        // A reading from before the arming does not block either. For the first case that is time
        // 0.
        EXPECT_FALSE (guard.blocks (c.armedAt - 1000)) << c.armedAt;
    }

    // A fresh guard with the counter near its top (a deadline of 0 compared as
    // a value would block for weeks).
    ReopenGuard fresh;
    EXPECT_FALSE (fresh.blocks (0xF0000000u));
}
