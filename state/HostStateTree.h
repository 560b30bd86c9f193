#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "state/InterfaceFlags.h"
#include "state/SlotStore.h"

#include <array>
#include <optional>

// The host state: both slots with keys, baselines and dirty state, the global
// bypass and two interface flags, as one "BrashivoreState" element in JUCE's
// XML-in-binary block. Reading also accepts the older bare parameter tree.
// The caller holds the slot store's state lock around each call.
namespace HostStateTree
{
// Writes the state, naming the product line; the active slot's stored
// snapshot is refreshed from the live values first.
void write (SlotStore& slots, const InterfaceFlags& flags, const juce::String& productLine, juce::MemoryBlock& destination);

// One slot as read, checked and made canonical.
struct SlotRecord
{
    juce::MemoryBlock snapshot;
    juce::MemoryBlock baselineBlob;
    juce::String key;
    uint32_t mask = 0;
    bool valid = false;
};

// Everything a usable block decides, before any of it is installed.
struct Restored
{
    std::array<SlotRecord, SlotStore::numSlots> slots;
    int activeSlot = 0;
    bool currentForm = true; // false: the older bare parameter tree
    bool bypassOn = false;
    bool advancedPanelOpen = false;
    bool shortcutsEnabled = true;
};

// Reads a host's block; nothing when it is not a state of ours or holds no
// usable slot. An unusable slot becomes a copy of the other.
std::optional<Restored> read (const void* data, int sizeInBytes, juce::AudioProcessorValueTreeState& parameters);

// Installs what read() decided: snapshots and active slot, interface flags,
// the live values, "Bypass", then keys, baselines and masks.
void install (Restored& state, SlotStore& slots, InterfaceFlags& flags);
} // namespace HostStateTree
