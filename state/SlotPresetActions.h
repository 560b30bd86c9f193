#pragma once

#include <juce_core/juce_core.h>

class PresetManager;
class SlotStore;

// What the editor's preset bar and A/B menu do to a slot with a preset file.
// Each runs under the slot store's state lock and reports failure only through
// its result; a failure changes nothing.
namespace SlotPresetActions
{
// Loads the preset of a key (trimmed; empty means "Factory/Default") into the
// live parameters, keeping "Bypass"; the active slot takes the key and the
// loaded values as its clean baseline.
bool loadIntoActiveSlot (SlotStore& slots, PresetManager& presets, const juce::String& key);

// The slot becomes the "Factory/Default" preset: its snapshot, its key and a
// clean baseline. The live values change only when the slot is active
// ("Bypass" kept); an inactive slot is set without touching the live sound.
bool resetSlotToDefault (SlotStore& slots, PresetManager& presets, int slot);
} // namespace SlotPresetActions
