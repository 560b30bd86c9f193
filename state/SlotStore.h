#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/ParameterIds.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class PresetManager;

// The two settings slots A and B. The live parameters are the active slot's
// values; the other slot is held as a snapshot of the parameter tree. Each slot
// also has the key of the preset it came from, a baseline (the tracked values
// it was loaded or saved with) and a dirty mask and flag measured against that
// baseline. The parameter listener keeps the dirty bits current from any
// thread; the owner's message-thread poller recomputes them.
//
// Slot numbers: 0 or less is A, anything greater is B. Every operation but the
// listener and the plain readers takes the state lock for its whole run. Lock
// order: the state lock first, then at most one of the snapshot and preset-info
// spin locks.
class SlotStore
{
public:
    static constexpr int numSlots = 2;
    static constexpr int numTracked = ParamIds::numTracked;
    // Every tracked parameter has one bit; anything above is noise from outside.
    static constexpr uint32_t trackedMaskBits = (1u << numTracked) - 1u;

    static constexpr int slotIndex (int slot) noexcept { return slot > 0 ? 1 : 0; }

    // What the store needs from its owner. Called on any thread, the audio
    // thread included: neither may lock or allocate.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        // Keys, flags, masks or the active slot changed, or a recomputation is
        // due: the owner's message-thread poller should run.
        virtual void requestPoll() noexcept = 0;
        // A snapshot is about to replace the live parameters: the audio side
        // drops any pending oversampling switch.
        virtual void liveParametersReplaced() noexcept = 0;
    };

    SlotStore (juce::AudioProcessorValueTreeState& parameters, Owner& owner);

    // Slot keys are checked against this manager's files; may be null.
    void setPresetManager (PresetManager* manager) noexcept { presets = manager; }
    PresetManager* getPresetManager() const noexcept { return presets; }

    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return apvts; }
    juce::CriticalSection& getStateLock() noexcept { return stateLock; }

    // Both slots take the live (default) values; no keys; both baselines
    // committed and clean. Run once by the owner's constructor.
    void initialise();
    // Captures both snapshots from the live values unless that already happened.
    void captureSnapshotsIfUninitialised();

    //==============================================================================
    // Parameter listener (any thread; no lock, no allocation) and the poller's part.
    void parameterChanged (const juce::String& parameterID);
    // True once per request the listener made since the last call.
    bool takeDirtyRecomputeRequest() noexcept { return dirtyRecomputeRequested.exchange (false); }
    void recomputeActiveSlotDirtyMask();

    //==============================================================================
    // Slot operations.
    void captureStateInto (juce::MemoryBlock& destination);
    bool applySlotValues (const juce::MemoryBlock& snapshot);
    void selectSlot (int slot);
    bool copySlot (int fromSlot, int toSlot);
    bool getSlotStateBlob (int slot, juce::MemoryBlock& out);
    void getSlotBaselineValues (int slot, std::vector<float>& out);
    juce::MemoryBlock getSlotBaselineBlob (int slot);
    bool hasSlotBaseline (int slot);
    bool restoreSlotFromBlob (int slot, const juce::MemoryBlock& blob);
    void setSlotPresetAndBaseline (int slot, const juce::String& key, bool dirty, bool hasBaseline,
                                   const std::vector<float>& values);
    bool isValidStateBlob (const void* data, size_t size);
    void commitSlotBaseline (int slot);
    // The slot's baseline values (and whether it has one) from a TRB1 blob, read leniently.
    void readBaselineBlob (int slot, const juce::MemoryBlock& blob);

    // ID to dirty-mask bit (0..13), or -1; case-sensitive.
    int indexOfTrackedParameter (const juce::String& parameterID) const noexcept;

    //==============================================================================
    // Plain readers (any thread, no lock).
    bool isStateA() const noexcept { return slotAActive.load(); }
    int getActiveSlot() const noexcept { return slotAActive.load() ? 0 : 1; }
    bool isDirty (int slot) const noexcept { return slots[(size_t) slotIndex (slot)].dirty.load(); }
    uint32_t getDirtyMask (int slot) const noexcept { return slots[(size_t) slotIndex (slot)].dirtyMask.load(); }
    float getBaselineValue (int slot, int trackedIndex) const noexcept;
    uint32_t getStateChangeCounter() const noexcept { return stateChangeCounter.load(); }
    // The deadline of the open listener window, 0 when none is open.
    uint32_t getListenerWindowDeadline() const noexcept { return suppressListenerUntilMs.load(); }
    // A window is open now: parameter changes are the store's own.
    bool isListenerWindowOpen() const noexcept;

    // Preset key of a slot, read under the state lock and then the info lock.
    juce::String getPresetKey (int slot);
    // Stores a key as it is (bump when it changed).
    void setPresetKey (int slot, const juce::String& key);
    // A copy of the slot's stored snapshot, and its replacement (no checks).
    juce::MemoryBlock getSnapshot (int slot);
    void setSnapshot (int slot, const juce::MemoryBlock& snapshot);

    //==============================================================================
    // Building blocks of the host state restore, the default preset and the
    // preset actions (state/HostStateTree, state/DefaultPreset, state/SlotPresetActions).

    // While a window is open the listener ignores parameter changes: they are
    // the store's own. Closing sets the deadline back to 0, so the window spans
    // the operation and the deadline only bounds it.
    class [[nodiscard]] ListenerWindow
    {
    public:
        ~ListenerWindow() { store.closeListenerWindow(); }

    private:
        friend class SlotStore;
        explicit ListenerWindow (SlotStore& s) noexcept : store (s) {}
        SlotStore& store;
        JUCE_DECLARE_NON_COPYABLE (ListenerWindow)
    };
    ListenerWindow openListenerWindow (uint32_t milliseconds) noexcept;
    void closeListenerWindow() noexcept;

    // Increments the change counter and asks the owner's poller to run.
    void bumpStateCounter() noexcept;

    // Both snapshots at once (swapped in) and the active slot.
    void installSnapshots (juce::MemoryBlock& snapshotA, juce::MemoryBlock& snapshotB, int activeSlot);
    // Key, baseline blob and mask of one slot, each bumping as it changes.
    void installSlotInfo (int slot, const juce::String& key, juce::MemoryBlock& baselineBlob, uint32_t mask);
    // The live values become both slots' snapshots and baselines under one key,
    // A active, both clean.
    void adoptLiveValuesInBothSlots (const juce::String& key);
    // Both snapshots were set: later preparations keep them.
    void markInitialised();

    // Listener windows of the operations that replace the live values.
    static constexpr uint32_t slotSwitchWindowMs = 300;
    static constexpr uint32_t baselineCommitWindowMs = 150;

private:
    // Both slots' current values become their baselines, with nothing marked as changed.
    void commitBothSlotsAsClean();
    struct Slot
    {
        juce::MemoryBlock snapshot;     // guarded by slotSnapshotLock
        juce::String presetKey;         // guarded by presetInfoLock
        juce::MemoryBlock baselineBlob; // guarded by presetInfoLock
        // Read by the listener on any thread, written under the state lock.
        std::array<std::atomic<float>, numTracked> baselineValues {};
        // A slot without a baseline blob is never dirty; the listener reads this.
        std::atomic<bool> baselinePresent { false };
        std::atomic<bool> dirty { false };
        std::atomic<uint32_t> dirtyMask { 0 };
    };

    Slot& slotAt (int slot) noexcept { return slots[(size_t) slotIndex (slot)]; }
    void syncDirtyFlagFromMask (int slot) noexcept;

    juce::AudioProcessorValueTreeState& apvts;
    Owner& owner;
    PresetManager* presets = nullptr;

    juce::CriticalSection stateLock;
    juce::SpinLock slotSnapshotLock;
    juce::SpinLock presetInfoLock;

    std::array<Slot, numSlots> slots;
    std::atomic<bool> slotAActive { true };
    bool slotsInitialised = false;

    std::array<juce::String, numTracked> trackedIds;
    std::array<int, numTracked> trackedIdHashes {};

    std::atomic<uint32_t> suppressListenerUntilMs { 0 };
    std::atomic<uint32_t> stateChangeCounter { 0 };
    std::atomic<bool> dirtyRecomputeRequested { false };

    friend class ProcessorTestProbe;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlotStore)
};

// MemoryBlock's assignment hands null pointers to memcpy when the source is
// empty, which is undefined behaviour; an empty source just empties the target.
void assignBlock (juce::MemoryBlock& destination, const juce::MemoryBlock& source);
