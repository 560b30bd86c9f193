#pragma once

#include <juce_core/juce_core.h>

class PresetManager;
class SlotStore;

// The preset a fresh instance starts with, in both slots.
namespace DefaultPreset
{
// "Factory/Default", else the first factory preset, else the first preset of
// all; a candidate that does not load is skipped. The loaded values become
// both slots' snapshots and clean baselines under the preset's key, A active.
// False when no candidate loaded (nothing changed then).
bool apply (SlotStore& slots, PresetManager& presets);
} // namespace DefaultPreset
