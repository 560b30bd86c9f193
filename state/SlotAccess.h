#pragma once

#include "engine/BrashivoreAudioProcessor.h"

// The A or B members of one slot, picked by slot number (0 or less is A).
struct SlotMembers
{
    juce::MemoryBlock& snapshot;      // guarded by slotSnapshotLock
    juce::String& presetKey;          // guarded by presetInfoLock
    juce::MemoryBlock& baselineBlob;  // guarded by presetInfoLock
    std::array<std::atomic<float>, BrashivoreAudioProcessor::numTracked>& baselineValues;
    std::atomic<bool>& dirty;
    std::atomic<uint32_t>& dirtyMask;
    std::atomic<bool>& baselinePresent;
};

inline int slotIndex (int slot) noexcept { return slot > 0 ? 1 : 0; }

inline SlotMembers slotMembers (BrashivoreAudioProcessor& p, int slot) noexcept
{
    if (slotIndex (slot) == 0)
        return { p.slotStateA, p.presetKeyA, p.baselineBlobA, p.baselineValuesA, p.dirtyA, p.dirtyMaskA, p.baselinePresentA };
    return { p.slotStateB, p.presetKeyB, p.baselineBlobB, p.baselineValuesB, p.dirtyB, p.dirtyMaskB, p.baselinePresentB };
}

// Every tracked parameter has one bit; anything above is noise from outside.
constexpr uint32_t trackedMaskBits = (1u << BrashivoreAudioProcessor::numTracked) - 1u;

// MemoryBlock's assignment hands null pointers to memcpy when the source is
// empty, which is undefined behaviour; an empty source just empties the target.
inline void assignBlock (juce::MemoryBlock& destination, const juce::MemoryBlock& source)
{
    if (&destination == &source)
        return;
    if (source.isEmpty())
        destination.reset();
    else
        destination = source;
}
