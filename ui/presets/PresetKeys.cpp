/*
 * Takes preset keys apart as plain text, without looking at the disk; the name lookup relies on
 * the split and falls back to the whole key.
 */
#include "ui/presets/PresetKeys.h"

#include "ui/presets/PresetUiTexts.h"

bool isNonUserPresetKey (const juce::String& key)
{
    const auto k = key.trim().replaceCharacter ('\\', '/');
    if (! k.containsChar ('/'))
        return false;
    // The slash belongs to the comparison: "Users/Kick" yields "Users", which is not "User/", so
    // it counts as non-user.
    return ! k.substring (0, 5).equalsIgnoreCase (juce::String (PresetUiTexts::userFolder) + "/");
}

bool splitPresetKey (const juce::String& key, juce::String& folder, juce::String& name)
{
    if (! key.containsChar ('/') || key.startsWithChar ('/') || key.endsWithChar ('/'))
        return false;

    folder = key.upToFirstOccurrenceOf ("/", false, false);
    name = key.fromLastOccurrenceOf ("/", false, false);
    return folder.isNotEmpty() && name.isNotEmpty();
}

juce::String presetNameOfKey (const juce::String& key)
{
    juce::String folder, name;
    return splitPresetKey (key, folder, name) ? name : key;
}
