#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class PresetManager;

// Saving the live parameters as a user preset, without any window: the
// editor's save flow asks for the name and shows what these return.
namespace PresetSaveFlow
{
// 0 saved; 1 unusable name; 2 parent folder; 3 write access; 4 temporary
// file not opened; 5 write failed; 6 not moved over the target (or missing
// afterwards); 7 the state could not be serialised.
struct Result
{
    int code = 0;
    juce::String message; // internal, never shown

    bool ok() const noexcept { return code == 0; }
};

struct Outcome
{
    Result result;
    juce::String key; // the saved preset's key, as its file is spelled
};

// The dialog a failure code shows: title and message.
struct FailureText
{
    juce::String title, message;
};
FailureText failureTextFor (int code);

// The name the name dialog starts with for the active slot's key.
juce::String initialNameFor (const juce::String& activeKey);

// The existing user preset a save under this clean name would replace (a file
// that differs only in case counts), or the empty file.
juce::File existingPresetFor (const PresetManager& manager, const juce::String& cleanName);

// Writes the parameters (every "PARAM", "Bypass" included; no "isStateA") as
// XML to target through a hidden temporary sibling moved over it.
Result writePresetFileAtomically (juce::AudioProcessorValueTreeState& parameters, const juce::File& target);

// Cleans the name, checks that it leads to a file inside "User" and writes
// it there, over the existing preset of that name in any case.
Outcome saveUserPreset (juce::AudioProcessorValueTreeState& parameters, const PresetManager& manager,
                        const juce::String& name);
} // namespace PresetSaveFlow
