#pragma once

#include "ui/presets/PresetBrowserRow.h"
#include "ui/presets/PresetList.h"

// What the preset browser shows, as data: the rows built from the preset list
// and the active slot's key, which of them a set of collapsed folders leaves
// visible, the list's height for a number of rows, and where the list opens.
namespace PresetBrowserModel
{
// Every row: the folders (a folder spelled "Factory" in any case first, the
// others in natural order), each header followed by its presets ("Factory/
// Default" first in the factory folder); the header "USER" with the user
// presets and the keys without a folder (the fallback "Default" when there is
// nothing at all); then the separator, "Save Preset" and "Delete Current Preset".
PresetBrowserRows buildRows (const PresetList& list, const juce::String& activeKey);

// "Delete Current Preset" acts only for a user preset.
bool isDeleteEnabled (const juce::String& activeKey);

bool isFolderExpanded (const FolderExpansion& expansion, const PresetBrowserRow& folderRow);

// Gives every folder of the rows an entry (expanded) unless it has one.
void addMissingFolders (const PresetBrowserRows& rows, FolderExpansion& expansion);

// Folder, separator, save and delete rows always; presets of expanded folders.
PresetBrowserRows visibleRows (const PresetBrowserRows& all, const FolderExpansion& expansion);

// The browser's content height for that many visible rows: at most eleven
// rows, plus the panel's padding.
int contentHeightFor (int visibleRowCount);

// Index of the first current preset row, or -1.
int firstCurrentRow (const PresetBrowserRows& rows);

// Index of the first folder row whose name equals folder without case, or -1.
int folderRowIndex (const PresetBrowserRows& rows, const juce::String& folder);

// The view's top when the list opens on row i: the row above it at the top.
int openingViewY (int currentRow);
} // namespace PresetBrowserModel
