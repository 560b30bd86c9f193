/*
 * Turns the preset list and the active key into a flat vector of rows, then filters that vector by
 * folder state and works out heights and scroll positions from row numbers. buildRows makes the
 * full set, and visibleRows walks it in order, relying on a header coming before its presets. The
 * index and height helpers are plain arithmetic and searches over such a vector. Nothing is kept
 * between calls: the expansion map belongs to the caller, and addMissingFolders is the one
 * function here that changes it.
 */
#include "ui/presets/PresetBrowserModel.h"

#include "ui/presets/PresetKeys.h"
#include "ui/presets/PresetUiMetrics.h"
#include "ui/presets/PresetUiTexts.h"

#include <algorithm>

namespace PresetBrowserModel
{
namespace
{
struct Entry
{
    juce::String key, name;
};

bool naturalLess (const juce::String& a, const juce::String& b)
{
    return a.toLowerCase().compareNatural (b.toLowerCase()) < 0;
}

void addFolderRow (PresetBrowserRows& rows, const juce::String& folder)
{
    rows.push_back ({ PresetBrowserRow::folder, folder, folder.toUpperCase(), false, false });
}

void addPresetRow (PresetBrowserRows& rows, const Entry& entry, const juce::String& activeKey)
{
    // The key comparison is exact, case included, so an active key in another spelling marks no
    // row as current.
    rows.push_back ({ PresetBrowserRow::preset, entry.key, entry.name, entry.key == activeKey,
                      isNonUserPresetKey (entry.key) });
}
} // namespace

PresetBrowserRows buildRows (const PresetList& list, const juce::String& activeKey)
{
    // Grouping goes by exact spelling: "Bass" and "bass" become two groups, each with its own
    // header.
    std::map<juce::String, std::vector<Entry>> groups;
    std::vector<Entry> user;

    for (const auto& e : list)
    {
        juce::String folder, name;
        // A key that does not split into folder and name goes to the user presets and is shown as
        // it stands.
        if (! splitPresetKey (e.key, folder, name))
            user.push_back ({ e.key, e.key });
        else if (folder.equalsIgnoreCase (PresetUiTexts::userFolder))
            user.push_back ({ e.key, name });
        else
            groups[folder].push_back ({ e.key, name });
    }

    for (auto& [folder, entries] : groups)
    {
        const bool factory = folder.equalsIgnoreCase (PresetUiTexts::factoryFolder);
        std::stable_sort (entries.begin(), entries.end(), [factory] (const Entry& a, const Entry& b) {
            if (factory)
            {
                const bool aDefault = a.key.equalsIgnoreCase (PresetUiTexts::defaultKey);
                const bool bDefault = b.key.equalsIgnoreCase (PresetUiTexts::defaultKey);
                // When both or neither are the default, the names decide, which keeps the ordering
                // consistent for the sort.
                if (aDefault != bDefault)
                    return aDefault;
            }
            return naturalLess (a.name, b.name);
        });
    }

    if (user.empty() && groups.empty())
        user.push_back ({ PresetUiTexts::defaultKey, PresetUiTexts::defaultName });

    std::vector<juce::String> folders;
    for (const auto& g : groups)
        folders.push_back (g.first);
    std::stable_sort (folders.begin(), folders.end(), naturalLess);
    const auto factory = std::find_if (folders.begin(), folders.end(), [] (const juce::String& f) {
        return f.equalsIgnoreCase (PresetUiTexts::factoryFolder);
    });
    // Moves the factory folder to the front and the folders before it back by one: Bass, Factory,
    // Pads becomes Factory, Bass, Pads.
    if (factory != folders.end())
        std::rotate (folders.begin(), factory, factory + 1);

    // Sorted by the whole key, not the shown name: "User/Alpha" comes after a folderless "Beta".
    std::stable_sort (user.begin(), user.end(), [] (const Entry& a, const Entry& b) { return naturalLess (a.key, b.key); });

    PresetBrowserRows rows;
    rows.reserve ((size_t) PresetUiMetrics::reservedRows);
    for (const auto& folder : folders)
    {
        addFolderRow (rows, folder);
        for (const auto& entry : groups[folder])
            addPresetRow (rows, entry, activeKey);
    }

    addFolderRow (rows, PresetUiTexts::userFolder);
    for (const auto& entry : user)
        addPresetRow (rows, entry, activeKey);

    rows.push_back ({ PresetBrowserRow::separator, {}, {}, false, false });
    rows.push_back ({ PresetBrowserRow::save, {}, {}, false, false });
    rows.push_back ({ PresetBrowserRow::remove, {}, {}, false, false });
    return rows;
}

bool isDeleteEnabled (const juce::String& activeKey)
{
    // Trimming makes a key of nothing but spaces count as no preset.
    const auto k = activeKey.trim();
    return k.isNotEmpty() && ! isNonUserPresetKey (k);
}

bool isFolderExpanded (const FolderExpansion& expansion, const PresetBrowserRow& folderRow)
{
    const auto it = expansion.find (folderRow.folderName());
    return it == expansion.end() || it->second;
}

void addMissingFolders (const PresetBrowserRows& rows, FolderExpansion& expansion)
{
    // emplace leaves an existing entry alone, so a folder the user has collapsed is not opened
    // again.
    for (const auto& row : rows)
        if (row.kind == PresetBrowserRow::folder)
            expansion.emplace (row.folderName(), true);
}

PresetBrowserRows visibleRows (const PresetBrowserRows& all, const FolderExpansion& expansion)
{
    PresetBrowserRows visible;
    // Carries the state of the last header down to the presets below it. Rows of other kinds
    // ignore it, so the save and delete rows stay even when the folder above them is collapsed.
    bool open = true;
    for (const auto& row : all)
    {
        if (row.kind == PresetBrowserRow::folder)
            open = isFolderExpanded (expansion, row);
        if (row.kind != PresetBrowserRow::preset || open)
            visible.push_back (row);
    }
    return visible;
}

int contentHeightFor (int visibleRowCount)
{
    // The padding is added after the cap, and a count of zero or less leaves the padding alone.
    return juce::jmin (PresetUiMetrics::maxListHeight, PresetUiMetrics::rowHeight * juce::jmax (0, visibleRowCount))
           + PresetUiMetrics::panelPadding;
}

int firstCurrentRow (const PresetBrowserRows& rows)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == PresetBrowserRow::preset && rows[i].isCurrent)
            return (int) i;
    return -1;
}

int folderRowIndex (const PresetBrowserRows& rows, const juce::String& folder)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == PresetBrowserRow::folder && rows[i].folderName().equalsIgnoreCase (folder))
            return (int) i;
    return -1;
}

int openingViewY (int currentRow)
{
    // Row 5 gives four row heights; row 0 and the -1 of a failed search both give 0.
    return currentRow > 0 ? PresetUiMetrics::rowHeight * (currentRow - 1) : 0;
}
} // namespace PresetBrowserModel
