// The A/B slot store: snapshots, baselines, dirty tracking and the parameter
// listener that keeps the dirty bits current from any thread.
#include "engine/BrashivoreAudioProcessor.h"

#include "state/BaselineBlob.h"
#include "state/ParamTreeChecks.h"
#include "state/PresetManager.h"
#include "state/SafeStateInput.h"
#include "state/SlotAccess.h"
#include "state/SlotTreeHelpers.h"

namespace
{
// Upper bound on how long applySlotValues keeps parameterChanged away from the dirty bits; both
// returns after the window opens close it sooner.
constexpr uint32_t slotSwitchWindowMs = 300;
constexpr uint32_t baselineCommitWindowMs = 150;
// Stored when a key normalises to nothing or names no existing preset file, provided presetManager
// is set.
constexpr const char* fallbackPresetKey = "Factory/Default";

// A dirty flag follows its mask; a few re-reads settle a race with another
// writer, and the poller's recomputation repairs whatever is left.
constexpr int dirtySyncAttempts = 4;

// AudioProcessorValueTreeState keeps each parameter as a PARAM child with an id property;
// applySlotValues needs both names to find the live bypass entry.
const juce::Identifier paramType ("PARAM");
const juce::Identifier idProperty ("id");

// Parameters that do not belong to a slot. Bypass stays out of the snapshots, so switching between
// A and B leaves it as it was.
const juce::StringArray& slotExclusions()
{
    static const juce::StringArray ids { ParamIds::bypass };
    return ids;
}
} // namespace

//==============================================================================
void BrashivoreAudioProcessor::bumpStateCounter() noexcept
{
    // The counter moves before the poller is asked to run, so that run can already see the new
    // value.
    stateChangeCounter.fetch_add (1);
    poller.requestRun();
}

// Derives the flag from the mask, so the listener and the recomputation share one source. exchange
// returns the old flag, so the state counter moves only when the flag flips: a mask going from 0
// to 0x8 bumps it, from 0x8 to 0xC does not.
void BrashivoreAudioProcessor::syncDirtyFlagFromMask (int slot) noexcept
{
    auto s = slotMembers (*this, slot);
    for (int attempt = 0; attempt < dirtySyncAttempts; ++attempt)
    {
        const auto mask = s.dirtyMask.load();
        const bool dirty = mask != 0;
        if (s.dirty.exchange (dirty) != dirty)
            bumpStateCounter();
        // A mask that moved since it was read may have left the flag on an old value, so go round
        // again.
        if (s.dirtyMask.load() == mask)
            return;
    }
}

void BrashivoreAudioProcessor::openListenerWindow (uint32_t milliseconds) noexcept
{
    // 0 means "no window", so a deadline that wraps onto 0 moves by one.
    auto deadline = juce::Time::getMillisecondCounter() + milliseconds;
    // With the counter at 0xFFFFFED4, adding 300 wraps to exactly 0; storing 1 instead keeps the
    // window from reading as closed.
    suppressListenerUntilMs.store (deadline != 0 ? deadline : 1u);
}

void BrashivoreAudioProcessor::closeListenerWindow() noexcept
{
    suppressListenerUntilMs.store (0);
}

//==============================================================================
void BrashivoreAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    const auto now = juce::Time::getMillisecondCounter();
    const auto deadline = suppressListenerUntilMs.load();
    // The signed difference survives the counter's wrap. Opened at 0xFFFFFFF0 for 300 ms, the
    // deadline is 0x11C; now - deadline is then -300, still inside the window, where a plain now <
    // deadline would say it had passed.
    const bool suppressed = deadline != 0 && (int32_t) (now - deadline) < 0;

    if (! suppressed)
    {
        const int index = indexOfTrackedParameter (parameterID);
        if (index >= 0)
        {
            const int slot = isStateA.load() ? 0 : 1;
            auto s = slotMembers (*this, slot);
            const auto* parameter = apvts.getParameter (parameterID);
            const float current = parameter != nullptr ? parameter->getValue() : 0.0f;
            // One bit per tracked parameter, so index 3 gives 0x8. The index has to stay below 32
            // to fit the mask.
            const auto bit = 1u << (uint32_t) index;

            // Without a baseline there is nothing to differ from, so the bit is cleared. The
            // atomic and/or touch this one bit, so callbacks for other parameters running at the
            // same time keep theirs.
            if (! s.baselinePresent.load()
                || matchesBaseline (parameter, index, current, s.baselineValues[(size_t) index].load()))
                s.dirtyMask.fetch_and (~bit);
            else
                s.dirtyMask.fetch_or (bit);

            syncDirtyFlagFromMask (slot);
        }
    }

    // Requested even for suppressed or untracked changes, so edits skipped during a window still
    // reach the dirty mask through a recomputation. The flag is set before the poller is woken.
    dirtyRecomputeRequested.store (true);
    poller.requestRun();
}

void BrashivoreAudioProcessor::recomputeActiveSlotDirtyMask()
{
    // Holding stateLock keeps the active slot and its baseline from being switched or replaced
    // through the methods here while the bits are gathered. Listener callbacks take no lock and
    // can still run in between.
    const juce::ScopedLock sl (stateLock);
    const int slot = isStateA.load() ? 0 : 1;
    auto s = slotMembers (*this, slot);

    uint32_t bits = 0;
    if (s.baselinePresent.load())
    {
        for (int i = 0; i < numTracked; ++i)
        {
            const auto* parameter = apvts.getParameter (trackedIds[(size_t) i]);
            if (parameter != nullptr
                && ! matchesBaseline (parameter, i, parameter->getValue(), s.baselineValues[(size_t) i].load()))
                bits |= 1u << (uint32_t) i;
        }
    }

    s.dirtyMask.store (bits);
    syncDirtyFlagFromMask (slot);
    // A listener racing a switch may have left the other slot's flag behind its mask.
    syncDirtyFlagFromMask (1 - slot);
}

//==============================================================================
void BrashivoreAudioProcessor::captureStateInto (juce::MemoryBlock& destination)
{
    const juce::ScopedLock sl (stateLock);
    // copyState returns a separate tree, so stripping the exclusions leaves the live state alone.
    auto tree = apvts.copyState();
    stripSlotExclusions (tree);

    if (tree.isValid())
    {
        if (auto xml = tree.createXml())
        {
            juce::MemoryBlock block;
            copyXmlToBinary (*xml, block);
            destination.swapWith (block);
            return;
        }
    }
    // An empty block is the failure signal; getSlotStateBlob tests for it.
    destination.reset();
}

// Replaces the live parameters with a snapshot while keeping the current bypass. Returns false,
// with the live state untouched, if the snapshot is empty, unreadable or fails validation. It does
// not change which slot is active; the callers do that.
bool BrashivoreAudioProcessor::applySlotValues (const juce::MemoryBlock& snapshot)
{
    const juce::ScopedLock sl (stateLock);
    if (snapshot.isEmpty())
        return false;

    oversamplingResetRequested.store (true);
    openListenerWindow (slotSwitchWindowMs);

    const auto live = apvts.copyState();
    auto xml = SafeStateInput::xmlFromBinary (snapshot.getData(), snapshot.getSize());
    auto tree = xml != nullptr ? SafeStateInput::treeFromXml (*xml) : juce::ValueTree();

    // Snapshots can come from outside (clipboard, public members): only a tree
    // of our type with readable values may replace the live state, canonicalised.
    if (! tree.isValid() || ! validateParamTree (tree, apvts, slotExclusions()))
    {
        closeListenerWindow();
        return false;
    }

    stripSlotExclusions (tree);
    removeParamChildren (tree, ParamIds::bypass);

    for (const auto& child : live)
    {
        if (child.hasType (paramType) && child[idProperty].toString() == ParamIds::bypass)
        {
            // Appended as a copy because a ValueTree child can have only one parent. Without it
            // the new state would carry no bypass entry.
            tree.appendChild (child.createCopy(), nullptr);
            break;
        }
    }

    // Must run inside the window: during a switch isStateA still names the old slot, so these
    // callbacks would compare the new values with the wrong baseline.
    apvts.replaceState (tree);
    closeListenerWindow();
    return true;
}

//==============================================================================
void BrashivoreAudioProcessor::selectSlotA()
{
    const juce::ScopedLock sl (stateLock);
    if (isStateA.load())
        return;

    // The live values have to be captured before applySlotValues overwrites them; they become the
    // snapshot of the slot being left.
    juce::MemoryBlock liveValues, target;
    captureStateInto (liveValues);
    {
        const juce::SpinLock::ScopedLockType snapshotLock (slotSnapshotLock);
        // On a first visit A takes a copy of the live values, so the switch changes nothing
        // audible. This comes before the swap, which leaves liveValues holding B's old snapshot.
        if (slotStateA.isEmpty())
            assignBlock (slotStateA, liveValues);
        slotStateB.swapWith (liveValues);
        assignBlock (target, slotStateA);
    }
    // Works on a private copy, so the spin lock is held only for the block copies and not while
    // the state is parsed and replaced.
    applySlotValues (target);

    isStateA.store (true);
    slotsInitialised = true;
    closeListenerWindow();
    bumpStateCounter();
}

// Mirror of selectSlotA: the live values go into A's snapshot and B's snapshot goes live. Calling
// it while B is active does nothing. stateLock is re-entrant, so the nested locks in the helpers
// are fine.
void BrashivoreAudioProcessor::selectSlotB()
{
    const juce::ScopedLock sl (stateLock);
    if (! isStateA.load())
        return;

    juce::MemoryBlock liveValues, target;
    captureStateInto (liveValues);
    {
        const juce::SpinLock::ScopedLockType snapshotLock (slotSnapshotLock);
        if (slotStateB.isEmpty())
            assignBlock (slotStateB, liveValues);
        slotStateA.swapWith (liveValues);
        assignBlock (target, slotStateB);
    }
    applySlotValues (target);

    isStateA.store (false);
    slotsInitialised = true;
    closeListenerWindow();
    bumpStateCounter();
}

//==============================================================================
bool BrashivoreAudioProcessor::isValidStateBlob (const void* data, size_t size)
{
    // Checks only that the block decodes to a tree of the right type. Parameter values are checked
    // separately by validateParamTree.
    if (data == nullptr || size == 0)
        return false;
    auto xml = SafeStateInput::xmlFromBinary (data, size);
    // Checking the tag first keeps foreign trees from being converted at all.
    if (xml == nullptr || xml->getTagName() != apvts.state.getType().toString())
        return false;
    const auto tree = SafeStateInput::treeFromXml (*xml);
    return tree.isValid() && tree.getType() == apvts.state.getType();
}

bool BrashivoreAudioProcessor::getSlotStateBlob (int slot, juce::MemoryBlock& out)
{
    const juce::ScopedLock sl (stateLock);
    // The active slot's stored snapshot is only refreshed when it is left, so its current content
    // has to come from the live parameters.
    if (slotIndex (slot) == (isStateA.load() ? 0 : 1))
    {
        captureStateInto (out);
        return ! out.isEmpty() && isValidStateBlob (out.getData(), out.getSize());
    }

    {
        const juce::SpinLock::ScopedLockType snapshotLock (slotSnapshotLock);
        assignBlock (out, slotMembers (*this, slot).snapshot);
    }
    return isValidStateBlob (out.getData(), out.getSize());
}

// Every check and the re-encoding finish before the slot is written, so a rejected blob leaves the
// old snapshot in place. For the active slot the values also go live, and the result is then that
// of applySlotValues.
bool BrashivoreAudioProcessor::restoreSlotFromBlob (int slot, const juce::MemoryBlock& blob)
{
    const juce::ScopedLock sl (stateLock);
    if (! isValidStateBlob (blob.getData(), blob.getSize()))
        return false;

    auto xml = SafeStateInput::xmlFromBinary (blob.getData(), blob.getSize());
    auto tree = xml != nullptr ? SafeStateInput::treeFromXml (*xml) : juce::ValueTree();
    if (! tree.isValid() || tree.getType() != apvts.state.getType())
        return false;
    // The stored snapshot is canonical: the same rules as a host state slot.
    if (! validateParamTree (tree, apvts, slotExclusions()))
        return false;
    stripSlotExclusions (tree);

    juce::MemoryBlock stored;
    // Re-encoded from the checked tree instead of keeping the incoming bytes, so nothing the tree
    // does not hold gets into the slot.
    if (auto canonical = tree.createXml())
        copyXmlToBinary (*canonical, stored);
    if (stored.isEmpty())
        return false;

    {
        const juce::SpinLock::ScopedLockType snapshotLock (slotSnapshotLock);
        assignBlock (slotMembers (*this, slot).snapshot, stored);
    }
    bumpStateCounter();

    if (slotIndex (slot) == (isStateA.load() ? 0 : 1))
        return applySlotValues (stored);
    return true;
}

// Copies snapshot, preset key, dirty flag and baseline. Copying a slot onto itself succeeds
// without work; a failed restore leaves the target's key and baseline alone.
bool BrashivoreAudioProcessor::copySlot (int fromSlot, int toSlot)
{
    const juce::ScopedLock sl (stateLock);
    if (slotIndex (fromSlot) == slotIndex (toSlot))
        return true;

    juce::MemoryBlock blob;
    if (! getSlotStateBlob (fromSlot, blob))
        return false;

    std::vector<float> values;
    getSlotBaselineValues (fromSlot, values);
    const bool ok = restoreSlotFromBlob (toSlot, blob);

    if (ok)
    {
        auto from = slotMembers (*this, fromSlot);
        juce::String key;
        {
            const juce::SpinLock::ScopedLockType infoLock (presetInfoLock);
            key = from.presetKey;
        }
        // Comes after the restore, so the source's dirty state is the last one written to the
        // target here.
        setSlotPresetAndBaseline (toSlot, key, from.dirty.load(), hasSlotBaseline (fromSlot), values);
    }
    return ok;
}

//==============================================================================
void BrashivoreAudioProcessor::readBaselineBlob (int slot, const juce::MemoryBlock& blob)
{
    BaselineBlob::Values values {};
    BaselineBlob::readLenient (blob.getData(), blob.getSize(), values);

    auto s = slotMembers (*this, slot);
    for (size_t i = 0; i < values.size(); ++i)
        s.baselineValues[i].store (values[i]);
    // Set after the values, so a listener that sees a first baseline appear also sees its values.
    s.baselinePresent.store (! blob.isEmpty());
}

void BrashivoreAudioProcessor::setSlotPresetAndBaseline (int slot, const juce::String& key, bool dirty, bool hasBaseline,
                                                         const std::vector<float>& values)
{
    const juce::ScopedLock sl (stateLock);
    auto s = slotMembers (*this, slot);

    // The preset file is looked up before presetInfoLock is taken, which keeps disk access out of
    // the spin lock.
    auto normalised = PresetManager::normalisePresetKey (key);
    if (presetManager != nullptr && (normalised.isEmpty() || ! presetManager->resolvePresetFile (normalised).existsAsFile()))
        normalised = fallbackPresetKey;

    bool keyChanged = false;
    {
        const juce::SpinLock::ScopedLockType infoLock (presetInfoLock);
        if (s.presetKey != normalised)
        {
            s.presetKey = normalised;
            keyChanged = true;
        }
    }
    if (keyChanged)
        bumpStateCounter();

    juce::MemoryBlock blob;
    if (hasBaseline)
        blob = BaselineBlob::writeFromList (values);
    {
        const juce::SpinLock::ScopedLockType infoLock (presetInfoLock);
        assignBlock (s.baselineBlob, blob);
    }
    readBaselineBlob (slot, blob);
    bumpStateCounter();

    // Bit 0 only makes the mask non-zero; it does not say that the first parameter differs. For
    // the active slot recomputeActiveSlotDirtyMask replaces it with the real bits. Without a
    // baseline the slot counts as unmodified.
    s.dirtyMask.store (dirty && hasBaseline ? 1u : 0u);
    syncDirtyFlagFromMask (slot);
    bumpStateCounter();
}

// Makes the current live values the slot's new reference point, both as a blob and as the atomics
// the listener reads. The window keeps callbacks from setting bits against a half-written
// baseline.
void BrashivoreAudioProcessor::commitSlotBaseline (int slot)
{
    const juce::ScopedLock sl (stateLock);
    openListenerWindow (baselineCommitWindowMs);
    auto s = slotMembers (*this, slot);

    auto blob = writeBaselineBlob (apvts);
    {
        const juce::SpinLock::ScopedLockType infoLock (presetInfoLock);
        s.baselineBlob.swapWith (blob);
    }

    for (int i = 0; i < numTracked; ++i)
    {
        const auto* parameter = apvts.getParameter (trackedIds[(size_t) i]);
        // The 0.0f for a missing parameter matches the fallback in parameterChanged.
        s.baselineValues[(size_t) i].store (parameter != nullptr ? parameter->getValue() : 0.0f);
    }
    s.baselinePresent.store (true);

    s.dirtyMask.store (0);
    syncDirtyFlagFromMask (slot);

    closeListenerWindow();
    bumpStateCounter();
}

// Fills out with numTracked values whether or not a baseline exists; hasSlotBaseline tells the two
// cases apart.
void BrashivoreAudioProcessor::getSlotBaselineValues (int slot, std::vector<float>& out)
{
    const juce::ScopedLock sl (stateLock);
    auto s = slotMembers (*this, slot);
    out.resize ((size_t) numTracked);
    for (size_t i = 0; i < (size_t) numTracked; ++i)
        out[i] = s.baselineValues[i].load();
}

juce::MemoryBlock BrashivoreAudioProcessor::getSlotBaselineBlob (int slot)
{
    const juce::ScopedLock sl (stateLock);
    const juce::SpinLock::ScopedLockType infoLock (presetInfoLock);
    // The returned copy is made while both locks are still held. stateLock comes first and the
    // spin lock second, as elsewhere in these methods.
    return slotMembers (*this, slot).baselineBlob;
}

bool BrashivoreAudioProcessor::hasSlotBaseline (int slot)
{
    const juce::ScopedLock sl (stateLock);
    const juce::SpinLock::ScopedLockType infoLock (presetInfoLock);
    return ! slotMembers (*this, slot).baselineBlob.isEmpty();
}
