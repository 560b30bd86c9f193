#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The editor's cached list of presets, as the preset bar steps through it and
// the browser groups it.
struct PresetListEntry
{
    juce::String key;  // "Factory/Default"
    juce::String name; // the same text as key (the browser derives display names)
    bool isNonUser = false;
};

using PresetList = std::vector<PresetListEntry>;

// Each key once (spellings that differ only in case: the first met wins), in
// natural order without case ("Kick 2" before "Kick 10").
PresetList buildPresetList (const juce::StringArray& keys);

// The index of the entry "<" (direction -1) or ">" (+1) loads: from the first
// entry equal to currentKey without case, or from the first entry when none
// is, wrapping around. -1 for an empty list.
int presetStepIndex (const PresetList& list, const juce::String& currentKey, int direction);
