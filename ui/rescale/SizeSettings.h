#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tobRescale
{
// The per-user interface-size setting: a properties file named after
// `settingsName` ("Rescale-" and the product name) with the suffix "settings"
// in the maker folder, holding the key "percent". Each call opens the file,
// reads or writes, and closes it, so every instance sees the latest choice.
class SizeSettings
{
public:
    static constexpr const char* key = "percent";

    // `folder` empty: the maker folder (defaultFolder).
    SizeSettings (juce::String settingsName, juce::File folder = {});

    static juce::PropertiesFile::Options makeSettingsOptions (const juce::String& settingsName);
    // $XDG_CONFIG_HOME/Tobrek (else ~/.config/Tobrek) on Linux, beside the
    // presets; the application-support folder's "Tobrek" elsewhere.
    static juce::File defaultFolder (const juce::String& settingsName);
    // A stored value as a size: exactly one of the listed percentages in
    // decimal digits, anything else 100.
    static int parsePercent (const juce::String& stored);

    juce::File getFile() const { return file; }
    // The stored size; 100 when the file, the key or a usable value is missing.
    int readPercent() const;
    // Stores `percent` and saves at once; false when it could not be written.
    bool writePercent (int percent) const;

private:
    juce::String settingsName;
    juce::File file;
};
} // namespace tobRescale
