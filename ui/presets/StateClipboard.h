#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The A/B menu's clipboard: one slot's complete state, shared by every
// instance of the plug-in in the process, so a slot copied in one instance
// can be pasted into another. Its lock may be held while a processor's locks
// are taken, never the other way round.
class StateClipboard
{
public:
    struct Contents
    {
        juce::MemoryBlock stateBlob; // a slot state as getSlotStateBlob gives it; empty until a copy
        juce::String presetKey;      // empty means "Factory/Default"
        bool dirty = false;
        bool hasBaseline = false;
        std::vector<float> baseline; // the slot's normalised baseline values
    };

    // The process's clipboard, made on first use.
    static StateClipboard& getInstance();

    StateClipboard() = default;

    // The lock for a read-modify-write (recursive, priority-inheriting).
    const juce::CriticalSection& getLock() const noexcept { return lock; }

    Contents copy() const;
    juce::MemoryBlock copyStateBlob() const;
    void store (Contents contents);
    void clear();

private:
    juce::CriticalSection lock;
    Contents contents;

    JUCE_DECLARE_NON_COPYABLE (StateClipboard)
};
