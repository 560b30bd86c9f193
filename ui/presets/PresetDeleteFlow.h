#pragma once

#include <juce_core/juce_core.h>

class PresetManager;

// Deleting a user preset, without any window: the editor's delete flow asks
// first and shows what these return.
namespace PresetDeleteFlow
{
// Why a key cannot be offered for deletion: none, no preset, or a factory preset.
enum class Refusal
{
    none,
    noPreset,
    factoryPreset
};
Refusal refusalFor (const juce::String& activeKey);
// The refusal's message ("" for none).
juce::String refusalMessage (Refusal refusal);

// "Are you sure you want to permanently delete" + newline + the name in double quotes + "?".
juce::String confirmationMessage (const juce::String& key);

enum class Outcome
{
    deleted,
    nothingToDelete, // no file for the key (already gone, or the key leads nowhere)
    failed           // outside "User", or the file could not be deleted
};

// Deletes the preset file of a key when it lies inside "User". A link is
// removed, never what it points to.
Outcome deleteUserPreset (const PresetManager& manager, const juce::String& key);
} // namespace PresetDeleteFlow
