#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

// One row of the preset browser.
struct PresetBrowserRow
{
    enum Kind
    {
        folder = 0,
        preset = 1,
        separator = 2,
        save = 3,
        remove = 4
    };

    int kind = separator;
    juce::String key;  // folder rows: the folder name; preset rows: the preset key
    juce::String text; // folder rows: the name upper-cased; preset rows: the display name
    bool isCurrent = false;
    bool isNonUser = false;

    // The name a folder row is expanded and scrolled by.
    juce::String folderName() const { return key.isNotEmpty() ? key : text; }
};

using PresetBrowserRows = std::vector<PresetBrowserRow>;

// Folder name (compared exactly) to expanded; a folder without entry is expanded.
using FolderExpansion = std::map<juce::String, bool>;
