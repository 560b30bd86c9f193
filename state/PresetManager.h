#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Preset folders and files. The root is <config>/Tobrek/<product>/Presets with
// "Factory" and "User" below it (<config> is $XDG_CONFIG_HOME or ~/.config on
// Linux, the user's application data folder elsewhere). A preset key is a
// file's path below the root without ".tob"; a key without a folder names a
// file in "User". Keys are matched to files without regard to case, as they
// would be on a case-insensitive file system, so every platform behaves alike.
class PresetManager
{
public:
    PresetManager (juce::AudioProcessorValueTreeState& parameterTree, const juce::String& productName);

    // Uses presetsRootFolder instead of the user's config folder (tests, tools).
    PresetManager (juce::AudioProcessorValueTreeState& parameterTree, const juce::String& productName,
                   const juce::File& presetsRootFolder);

    static juce::File defaultPresetsRoot (const juce::String& productName);

    static juce::String normalisePresetKey (const juce::String& key);

    // The file for a key, or the empty file when the key is not usable. Keys
    // with a folder give a path below the root whether or not it exists; keys
    // without one give an existing file in "User" or nothing.
    juce::File resolvePresetFile (const juce::String& key) const;

    // Every ".tob" file in a folder below the root, as keys sorted without case.
    juce::StringArray listPresetKeys() const;

    // Applies a preset file to the live parameters, keeping the live "Bypass".
    // False (nothing changed) when the file is missing or fails the checks.
    bool loadPreset (const juce::File& file);

    // The parameter tree loadPreset would apply ("Bypass" set to the live
    // value), read and checked without touching the live parameters; an
    // invalid tree when the file is missing or fails the checks.
    juce::ValueTree readPresetTree (const juce::File& file) const;

    // A normalised key that resolvePresetFile accepts: no "..", colon, leading
    // "/", control characters, and no segment that is empty or starts with
    // "." or "~".
    static bool isUsableKey (const juce::String& normalisedKey);

    // Written by every constructor: true when the factory installation did not complete.
    static std::atomic<bool> factoryInstallFailed;

    const juce::String productName;
    const juce::File presetsRoot, factoryDir, userDir;

    static constexpr const char* presetExtension = ".tob";
    static constexpr const char* defaultPresetKey = "Factory/Default";

private:
    void createFoldersAndInstall();

    juce::AudioProcessorValueTreeState& apvts;
};
