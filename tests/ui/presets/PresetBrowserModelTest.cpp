// The preset browser's rows as data: grouping, order, fallback, collapsing,
// heights and whether "Delete Current Preset" acts.
#include <gtest/gtest.h>

#include "ui/presets/PresetBrowserModel.h"
#include "ui/presets/PresetUiMetrics.h"

namespace
{
using Row = PresetBrowserRow;

// Rows as "kind:text" (folders, presets) or the kind's name, current presets marked "*".
juce::StringArray describe (const PresetBrowserRows& rows)
{
    // Row keys are left out of the description, so tests that care about them read the row itself.
    // An unknown kind becomes "?" and fails the comparison instead of vanishing.
    juce::StringArray out;
    for (const auto& r : rows)
    {
        switch (r.kind)
        {
            case Row::folder: out.add ("F:" + r.text); break;
            case Row::preset: out.add ("P:" + r.text + (r.isCurrent ? "*" : "")); break;
            case Row::separator: out.add ("---"); break;
            case Row::save: out.add ("save"); break;
            case Row::remove: out.add ("delete"); break;
            default: out.add ("?"); break;
        }
    }
    return out;
}

// Takes the keys through buildPresetList first, so grouping and sorting are both covered. An empty
// active key marks no row.
PresetBrowserRows rowsFor (const juce::StringArray& keys, const juce::String& active = {})
{
    return PresetBrowserModel::buildRows (buildPresetList (keys), active);
}
} // namespace

TEST (PresetBrowserModel, RowsFollowFoldersFactoryFirstThenUser)
{
    // Names sort without regard to case and by number, so kick 2 precedes Kick 10. The USER header
    // is there even with nothing under it; only the empty tree gets a Default row below it. Loose
    // stands before alpha although its name sorts later, so the name alone does not decide the
    // order within USER.
    const struct
    {
        const char* what;
        juce::StringArray keys;
        juce::String active;
        juce::StringArray expected;
    } cases[] = {
        { "example",
          { "Factory/Default", "Factory/Kick 10", "Factory/kick 2", "Bass/X", "User/b", "User/A" },
          "Factory/kick 2",
          { "F:FACTORY", "P:Default", "P:kick 2*", "P:Kick 10", "F:BASS", "P:X", "F:USER", "P:A", "P:b", "---", "save",
            "delete" } },
        { "empty tree", {}, {}, { "F:USER", "P:Default", "---", "save", "delete" } },
        { "factory in lower case still first",
          { "Alpha/One", "factory/Zed", "factory/Default" },
          {},
          { "F:FACTORY", "P:Default", "P:Zed", "F:ALPHA", "P:One", "F:USER", "---", "save", "delete" } },
        { "Bass and bass are two folders",
          { "Bass/Low", "bass/High" },
          {},
          { "F:BASS", "P:Low", "F:BASS", "P:High", "F:USER", "---", "save", "delete" } },
        { "keys without folder and user presets share USER",
          { "User/Zed", "Loose", "user/alpha" },
          "Loose",
          { "F:USER", "P:Loose*", "P:alpha", "P:Zed", "---", "save", "delete" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (describe (rowsFor (c.keys, c.active)), c.expected) << c.what;

    // The fallback row loads the default preset; folder rows carry their name.
    const auto empty = rowsFor ({});
    // The row stands under USER, yet its key points to Factory.
    EXPECT_EQ (empty[1].key, "Factory/Default");
    const auto bass = rowsFor ({ "Bass/Low", "bass/High" });
    // Both headings read BASS, so only the stored name, with its case kept, tells the two folders
    // apart.
    EXPECT_EQ (bass[0].folderName(), "Bass");
    EXPECT_EQ (bass[2].folderName(), "bass");
}

TEST (PresetBrowserModel, CurrentIsExactAndDeleteActsOnlyForUserPresets)
{
    const auto rows = rowsFor ({ "User/Mine", "Factory/Default" }, "user/mine");
    EXPECT_EQ (PresetBrowserModel::firstCurrentRow (rows), -1) << "the current row matches with case";

    const struct
    {
        const char* key;
        bool enabled;
    } cases[] = { { "User/Mine", true }, { " User/Drums/Kick ", true }, { "Loose", true }, { "Factory/Default", false },
                  { "Bass/X", false },   { "", false },                  { "   ", false } };
    // Spaces around the key are ignored, a key without a folder counts as a user preset, and
    // nested folders below User are accepted.
    for (const auto& c : cases)
        EXPECT_EQ (PresetBrowserModel::isDeleteEnabled (c.key), c.enabled) << c.key;
}

TEST (PresetBrowserModel, CollapsedFoldersKeepTheirHeaderAndTheHeightFollows)
{
    juce::StringArray keys;
    for (int i = 1; i <= 9; ++i)
        keys.add ("Factory/P" + juce::String (i));
    // Factory header + 9 presets, USER header, separator, save, delete: 14 rows.
    const auto all = rowsFor (keys);
    ASSERT_EQ (all.size(), 14u);

    FolderExpansion expansion;
    // Folders not yet in the map are added as expanded, under their names and not their upper-case
    // headings.
    PresetBrowserModel::addMissingFolders (all, expansion);
    EXPECT_EQ (expansion.size(), 2u);
    EXPECT_TRUE (expansion.at ("Factory"));

    EXPECT_EQ (PresetBrowserModel::visibleRows (all, expansion).size(), 14u);
    // Fourteen rows would need 14 * 28 + 8 = 400, but the list stops at 11 * 28 + 8 = 316.
    EXPECT_EQ (PresetBrowserModel::contentHeightFor (14), 316) << "eleven rows at most";

    expansion["Factory"] = false;
    const auto collapsed = PresetBrowserModel::visibleRows (all, expansion);
    EXPECT_EQ (describe (collapsed), juce::StringArray ({ "F:FACTORY", "F:USER", "---", "save", "delete" }));
    // Five rows of 28 plus 8 for the padding give 148; with no rows only the 8 remain.
    EXPECT_EQ (PresetBrowserModel::contentHeightFor ((int) collapsed.size()), 148);
    EXPECT_EQ (PresetBrowserModel::contentHeightFor (0), 8);

    // An entry already there is kept.
    PresetBrowserModel::addMissingFolders (all, expansion);
    EXPECT_FALSE (expansion.at ("Factory"));
}

TEST (PresetBrowserModel, OpeningShowsTheRowAboveTheCurrentOne)
{
    // Row 5 gives 4 * 28 = 112. Row 0 and the -1 for no current row are clamped to the top.
    EXPECT_EQ (PresetBrowserModel::openingViewY (5), 4 * PresetUiMetrics::rowHeight);
    EXPECT_EQ (PresetBrowserModel::openingViewY (0), 0);
    EXPECT_EQ (PresetBrowserModel::openingViewY (-1), 0);

    const auto rows = rowsFor ({ "Bass/X", "Factory/Default", "User/Mine" }, "User/Mine");
    // The rows are FACTORY, Default, BASS, X, USER, Mine, which puts Mine at 5 and BASS at 2. The
    // folder search ignores case, and -1 stands for no match.
    EXPECT_EQ (PresetBrowserModel::firstCurrentRow (rows), 5);
    EXPECT_EQ (PresetBrowserModel::folderRowIndex (rows, "bass"), 2);
    EXPECT_EQ (PresetBrowserModel::folderRowIndex (rows, "Nope"), -1);
}
