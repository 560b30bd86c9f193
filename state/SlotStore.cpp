// The A/B slot store: snapshots, baselines, dirty tracking and the parameter
// listener that keeps the dirty bits current from any thread.
#include "state/SlotStore.h"

#include "state/BaselineBlob.h"
#include "state/ParamTreeChecks.h"
#include "state/PresetManager.h"
#include "state/SafeStateInput.h"
#include "state/SlotTreeHelpers.h"

namespace
{
// A dirty flag follows its mask; a few re-reads settle a race with another
// writer, and the poller's recomputation repairs whatever is left.
constexpr int dirtySyncAttempts = 4;

// Built once at start-up: constructing an Identifier looks its text up in JUCE's string pool,
// while comparing two of them is only a pointer comparison.
const juce::Identifier paramType ("PARAM");
const juce::Identifier idProperty ("id");

// IDs that validateParamTree is told about in both applySlotValues and restoreSlotFromBlob;
// sharing one list keeps the two checks in agreement. The list is built on the first call, so it
// does not depend on ParamIds::bypass being initialised before this file's own globals.
const juce::StringArray& slotExclusions()
{
    static const juce::StringArray ids { ParamIds::bypass };
    return ids;
}

// Java-style 31 * h + c over the code points: JUCE's own String hash.
int hashOf (const juce::String& text) noexcept
{
    // The arithmetic is unsigned because long IDs overflow 32 bits: unsigned values wrap by
    // definition, where a signed overflow would be undefined. For "id" the steps are 105, then 31
    // * 105 + 100 = 3355.
    uint32_t hash = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        hash = 31u * hash + (uint32_t) p.getAndAdvance();
    return (int) hash;
}
} // namespace

void assignBlock (juce::MemoryBlock& destination, const juce::MemoryBlock& source)
{
    if (&destination == &source)
        return;
    if (source.isEmpty())
        destination.reset();
    else
        destination = source;
}

//==============================================================================
SlotStore::SlotStore (juce::AudioProcessorValueTreeState& parameters, Owner& storeOwner)
    : apvts (parameters), owner (storeOwner)
{
    // The position in ParamIds::tracked is used as the dirty-mask bit and as the index into
    // baselineValues, so one order holds for all three. Strings and hashes are prepared here so
    // that the listener can look up an ID without building a string.
    for (int i = 0; i < numTracked; ++i)
    {
        trackedIds[(size_t) i] = ParamIds::tracked[(size_t) i];
        trackedIdHashes[(size_t) i] = hashOf (trackedIds[(size_t) i]);
    }
}

void SlotStore::initialise()
{
    captureSnapshotsIfUninitialised();

    {
        // The state lock is re-entrant, so store operations may call each other while holding it.
        // The spin locks are not: this block must end before commitBothSlotsAsClean, which takes
        // presetInfoLock again and would otherwise spin forever.
        const juce::SpinLock::ScopedLockType lock (presetInfoLock);
        for (auto& s : slots)
        {
            s.presetKey.clear();
            s.baselineBlob.reset();
        }
    }

    // Comes last because it writes the baseline blobs that the loop above empties.
    commitBothSlotsAsClean();
}

void SlotStore::captureSnapshotsIfUninitialised()
{
    const juce::ScopedLock sl (stateLock);
    if (slotsInitialised)
        return;
    captureStateInto (slots[0].snapshot);
    captureStateInto (slots[1].snapshot);
    slotsInitialised = true;
}

//==============================================================================
void SlotStore::bumpStateCounter() noexcept
{
    // The counter goes up before the poll request, so a poll started by this request already sees
    // the new count. The listener reaches this through syncDirtyFlagFromMask, hence an atomic and
    // no lock.
    stateChangeCounter.fetch_add (1);
    owner.requestPoll();
}

void SlotStore::syncDirtyFlagFromMask (int slot) noexcept
{
    auto& s = slotAt (slot);
    for (int attempt = 0; attempt < dirtySyncAttempts; ++attempt)
    {
        const auto mask = s.dirtyMask.load();
        const bool dirty = mask != 0;
        // exchange returns the previous flag, so of several threads writing the same value only
        // the one that really changed it bumps the counter.
        if (s.dirty.exchange (dirty) != dirty)
            bumpStateCounter();
        // Another thread may have changed the mask since it was loaded. Say it was 4 and the flag
        // became true, but the mask is now 0: the values differ, and the next pass sets the flag
        // back to false.
        if (s.dirtyMask.load() == mask)
            return;
    }
}

SlotStore::ListenerWindow SlotStore::openListenerWindow (uint32_t milliseconds) noexcept
{
    // 0 means "no window", so a deadline that wraps onto 0 moves by one.
    auto deadline = juce::Time::getMillisecondCounter() + milliseconds;
    // The store has a single deadline. Opening a second window replaces the first one's deadline,
    // and closing either of them ends both, so windows do not nest.
    suppressListenerUntilMs.store (deadline != 0 ? deadline : 1u);
    return ListenerWindow (*this);
}

void SlotStore::closeListenerWindow() noexcept
{
    suppressListenerUntilMs.store (0);
}

bool SlotStore::isListenerWindowOpen() const noexcept
{
    const auto now = juce::Time::getMillisecondCounter();
    const auto deadline = suppressListenerUntilMs.load();
    // The signed difference keeps the comparison right when the millisecond counter wraps. Opened
    // at 0xFFFFFFF0 for 300 ms, the deadline is 284; now - deadline is then -300 as a signed
    // number, so the window is open. It reaches 0 at the deadline, which counts as closed.
    return deadline != 0 && (int32_t) (now - deadline) < 0;
}

int SlotStore::indexOfTrackedParameter (const juce::String& parameterID) const noexcept
{
    // The integer comparison rules out nearly every entry cheaply; the string comparison is still
    // needed because different IDs can share a hash.
    const int hash = hashOf (parameterID);
    for (int i = 0; i < numTracked; ++i)
        if (trackedIdHashes[(size_t) i] == hash && trackedIds[(size_t) i] == parameterID)
            return i;
    return -1;
}

float SlotStore::getBaselineValue (int slot, int trackedIndex) const noexcept
{
    if (trackedIndex < 0 || trackedIndex >= numTracked)
        return 0.0f;
    return slots[(size_t) slotIndex (slot)].baselineValues[(size_t) trackedIndex].load();
}

//==============================================================================
void SlotStore::parameterChanged (const juce::String& parameterID)
{
    if (! isListenerWindowOpen())
    {
        const int index = indexOfTrackedParameter (parameterID);
        if (index >= 0)
        {
            // Read once, so that the mask and the flag updated below belong to the same slot even
            // if selectSlot changes the active one in between.
            const int slot = getActiveSlot();
            auto& s = slotAt (slot);
            const auto* parameter = apvts.getParameter (parameterID);
            const float current = parameter != nullptr ? parameter->getValue() : 0.0f;
            // Index 3 gives 8: a mask of 10 becomes 2 when that parameter returns to its baseline.
            // The atomic and/or touch this bit alone, so bits that other threads change at the
            // same moment survive.
            const auto bit = 1u << (uint32_t) index;

            if (! s.baselinePresent.load()
                || matchesBaseline (parameter, index, current, s.baselineValues[(size_t) index].load()))
                s.dirtyMask.fetch_and (~bit);
            else
                s.dirtyMask.fetch_or (bit);

            syncDirtyFlagFromMask (slot);
        }
    }

    // Requested even inside a listener window and for untracked IDs: the bits skipped above are
    // then settled by recomputeActiveSlotDirtyMask. It comes after the mask update, so a change
    // that a running recomputation overwrites is followed by a new request.
    dirtyRecomputeRequested.store (true);
    owner.requestPoll();
}

void SlotStore::recomputeActiveSlotDirtyMask()
{
    const juce::ScopedLock sl (stateLock);
    const int slot = getActiveSlot();
    auto& s = slotAt (slot);

    // The mask is built from nothing and then replaces the old one, which also removes the general
    // "changed" bit that setSlotPresetAndBaseline may have left in the active slot.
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
void SlotStore::captureStateInto (juce::MemoryBlock& destination)
{
    const juce::ScopedLock sl (stateLock);
    auto tree = apvts.copyState();
    stripSlotExclusions (tree);

    if (tree.isValid())
    {
        if (auto xml = tree.createXml())
        {
            // Serialised into a local block and swapped in whole, so the destination never holds
            // half-written state.
            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary (*xml, block);
            destination.swapWith (block);
            return;
        }
    }
    // An empty block is the only sign of failure here; getSlotStateBlob and applySlotValues both
    // turn it into false.
    destination.reset();
}

bool SlotStore::applySlotValues (const juce::MemoryBlock& snapshot)
{
    const juce::ScopedLock sl (stateLock);
    if (snapshot.isEmpty())
        return false;

    owner.liveParametersReplaced();
    // The window must be a named variable: it stays open until the function returns and so covers
    // replaceState. An unnamed temporary would be destroyed, and the window closed, at the end of
    // this line.
    const auto window = openListenerWindow (slotSwitchWindowMs);

    const auto live = apvts.copyState();
    auto xml = SafeStateInput::xmlFromBinary (snapshot.getData(), snapshot.getSize());
    auto tree = xml != nullptr ? SafeStateInput::treeFromXml (*xml) : juce::ValueTree();

    // Snapshots can come from outside (the clipboard): only a tree of our type
    // with readable values may replace the live state, canonicalised.
    if (! tree.isValid() || ! validateParamTree (tree, apvts, slotExclusions()))
        return false;

    stripSlotExclusions (tree);
    removeParamChildren (tree, ParamIds::bypass);

    // Bypass is not part of a slot, so the live child is put back and switching or restoring a
    // slot leaves it as it is. It has to be a copy because a ValueTree child can have only one
    // parent, and this one still belongs to the live tree.
    for (const auto& child : live)
    {
        if (child.hasType (paramType) && child[idProperty].toString() == ParamIds::bypass)
        {
            tree.appendChild (child.createCopy(), nullptr);
            break;
        }
    }

    apvts.replaceState (tree);
    return true;
}

//==============================================================================
void SlotStore::selectSlot (int slot)
{
    const juce::ScopedLock sl (stateLock);
    const int target = slotIndex (slot);
    if (getActiveSlot() == target)
        return;

    // The live values belong to the slot that was active.
    auto& leaving = slots[(size_t) (1 - target)];
    auto& entering = slots[(size_t) target];

    juce::MemoryBlock liveValues, values;
    // Captured before the spin lock is taken, which keeps the tree and XML work out of the locked
    // section.
    captureStateInto (liveValues);
    {
        const juce::SpinLock::ScopedLockType snapshotLock (slotSnapshotLock);
        // A slot without a snapshot starts from the live values. This must precede the swap below,
        // after which liveValues holds the leaving slot's old snapshot instead.
        if (entering.snapshot.isEmpty())
            assignBlock (entering.snapshot, liveValues);
        leaving.snapshot.swapWith (liveValues);
        assignBlock (values, entering.snapshot);
    }
    applySlotValues (values);

    slotAActive.store (target == 0);
    // Keeps a later captureSnapshotsIfUninitialised from overwriting the two snapshots.
    slotsInitialised = true;
    closeListenerWindow();
    bumpStateCounter();
}

//==============================================================================
bool SlotStore::isValidStateBlob (const void* data, size_t size)
{
    // Checks only that the blob parses into a tree of the right type. The parameter values inside
    // are checked by validateParamTree when the blob is restored or applied.
    if (data == nullptr || size == 0)
        return false;
    auto xml = SafeStateInput::xmlFromBinary (data, size);
    // Checking the tag first keeps foreign trees from being converted at all.
    if (xml == nullptr || xml->getTagName() != apvts.state.getType().toString())
        return false;
    const auto tree = SafeStateInput::treeFromXml (*xml);
    return tree.isValid() && tree.getType() == apvts.state.getType();
}

bool SlotStore::getSlotStateBlob (int slot, juce::MemoryBlock& out)
{
    const juce::ScopedLock sl (stateLock);
    // The active slot's stored snapshot is only as recent as the last switch or restore, so its
    // state is captured from the live parameters. In both cases the output is overwritten even
    // when the result is false.
    if (slotIndex (slot) == getActiveSlot())
    {
        captureStateInto (out);
        return ! out.isEmpty() && isValidStateBlob (out.getData(), out.getSize());
    }

    {
        const juce::SpinLock::ScopedLockType snapshotLock (slotSnapshotLock);
        assignBlock (out, slotAt (slot).snapshot);
    }
    return isValidStateBlob (out.getData(), out.getSize());
}

bool SlotStore::restoreSlotFromBlob (int slot, const juce::MemoryBlock& blob)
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

    // The checked and stripped tree is serialised again, and that is what gets stored rather than
    // the caller's bytes. Each return before the snapshot is assigned leaves the slot unchanged.
    juce::MemoryBlock stored;
    if (auto canonical = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*canonical, stored);
    if (stored.isEmpty())
        return false;

    {
        const juce::SpinLock::ScopedLockType snapshotLock (slotSnapshotLock);
        assignBlock (slotAt (slot).snapshot, stored);
    }
    bumpStateCounter();

    // An inactive slot is finished once its snapshot is stored. For the active one the live
    // parameters are the slot's values, so they have to follow.
    if (slotIndex (slot) == getActiveSlot())
        return applySlotValues (stored);
    return true;
}

bool SlotStore::copySlot (int fromSlot, int toSlot)
{
    const juce::ScopedLock sl (stateLock);
    // Compared after normalising, so copying slot 1 to slot 5 is B onto itself and succeeds
    // without doing anything.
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
        auto& from = slotAt (fromSlot);
        // The key is copied out so that the info lock is released before setSlotPresetAndBaseline,
        // which takes it again.
        juce::String key;
        {
            const juce::SpinLock::ScopedLockType infoLock (presetInfoLock);
            key = from.presetKey;
        }
        setSlotPresetAndBaseline (toSlot, key, from.dirty.load(), hasSlotBaseline (fromSlot), values);
    }
    return ok;
}

//==============================================================================
void SlotStore::readBaselineBlob (int slot, const juce::MemoryBlock& blob)
{
    // Zeroed first, so an entry the lenient reader does not fill is stored as 0.0.
    BaselineBlob::Values values {};
    BaselineBlob::readLenient (blob.getData(), blob.getSize(), values);

    auto& s = slotAt (slot);
    for (size_t i = 0; i < values.size(); ++i)
        s.baselineValues[i].store (values[i]);
    // Stored after the values, so a listener that sees a baseline appear also sees its numbers.
    // Presence depends on the blob having any bytes, not on how much of it could be read.
    s.baselinePresent.store (! blob.isEmpty());
}

void SlotStore::setSlotPresetAndBaseline (int slot, const juce::String& key, bool dirty, bool hasBaseline,
                                          const std::vector<float>& values)
{
    const juce::ScopedLock sl (stateLock);
    auto& s = slotAt (slot);

    auto normalised = PresetManager::normalisePresetKey (key);
    // Without a manager the files cannot be checked, and the normalised key is kept even when it
    // is empty.
    if (presets != nullptr && (normalised.isEmpty() || ! presets->resolvePresetFile (normalised).existsAsFile()))
        normalised = PresetManager::defaultPresetKey;

    setPresetKey (slot, normalised);

    // Left empty when there is no baseline, which makes readBaselineBlob mark the slot as having
    // none.
    juce::MemoryBlock blob;
    if (hasBaseline)
        blob = BaselineBlob::writeFromList (values);
    {
        const juce::SpinLock::ScopedLockType infoLock (presetInfoLock);
        assignBlock (s.baselineBlob, blob);
    }
    readBaselineBlob (slot, blob);
    bumpStateCounter();

    // The caller knows only that something differs, not which parameter, so bit 0 here means
    // "changed" in general rather than the first tracked parameter. Without a baseline the mask is
    // 0, whatever dirty says.
    s.dirtyMask.store (dirty && hasBaseline ? 1u : 0u);
    syncDirtyFlagFromMask (slot);
    bumpStateCounter();
}

void SlotStore::commitSlotBaseline (int slot)
{
    const juce::ScopedLock sl (stateLock);
    auto& s = slotAt (slot);
    {
        const auto window = openListenerWindow (baselineCommitWindowMs);

        // The values come from the live parameters whichever slot is named, so the slot passed in
        // must be one whose values are the live ones.
        auto blob = writeBaselineBlob (apvts);
        {
            const juce::SpinLock::ScopedLockType infoLock (presetInfoLock);
            // The swap keeps the locked section short: the old blob ends up in the local block and
            // is freed after the lock is released.
            s.baselineBlob.swapWith (blob);
        }

        for (int i = 0; i < numTracked; ++i)
        {
            const auto* parameter = apvts.getParameter (trackedIds[(size_t) i]);
            s.baselineValues[(size_t) i].store (parameter != nullptr ? parameter->getValue() : 0.0f);
        }
        s.baselinePresent.store (true);

        s.dirtyMask.store (0);
        syncDirtyFlagFromMask (slot);
    }
    bumpStateCounter();
}

void SlotStore::getSlotBaselineValues (int slot, std::vector<float>& out)
{
    const juce::ScopedLock sl (stateLock);
    const auto& s = slotAt (slot);
    // The result has numTracked entries even for a slot without a baseline, so callers need
    // hasSlotBaseline to tell the cases apart, as copySlot does.
    out.resize ((size_t) numTracked);
    for (size_t i = 0; i < (size_t) numTracked; ++i)
        out[i] = s.baselineValues[i].load();
}

juce::MemoryBlock SlotStore::getSlotBaselineBlob (int slot)
{
    const juce::ScopedLock sl (stateLock);
    const juce::SpinLock::ScopedLockType infoLock (presetInfoLock);
    // The returned copy is made before the locks are released.
    return slotAt (slot).baselineBlob;
}

bool SlotStore::hasSlotBaseline (int slot)
{
    const juce::ScopedLock sl (stateLock);
    const juce::SpinLock::ScopedLockType infoLock (presetInfoLock);
    return ! slotAt (slot).baselineBlob.isEmpty();
}

//==============================================================================
juce::String SlotStore::getPresetKey (int slot)
{
    const juce::ScopedLock sl (stateLock);
    const juce::SpinLock::ScopedLockType infoLock (presetInfoLock);
    return slotAt (slot).presetKey;
}

void SlotStore::setPresetKey (int slot, const juce::String& key)
{
    const juce::ScopedLock sl (stateLock);
    bool changed = false;
    {
        const juce::SpinLock::ScopedLockType infoLock (presetInfoLock);
        auto& stored = slotAt (slot).presetKey;
        if (stored != key)
        {
            stored = key;
            changed = true;
        }
    }
    // Done outside the spin lock because the bump calls into the owner. Storing an equal key
    // causes no bump.
    if (changed)
        bumpStateCounter();
}

juce::MemoryBlock SlotStore::getSnapshot (int slot)
{
    const juce::ScopedLock sl (stateLock);
    juce::MemoryBlock copy;
    const juce::SpinLock::ScopedLockType snapshotLock (slotSnapshotLock);
    assignBlock (copy, slotAt (slot).snapshot);
    return copy;
}

void SlotStore::setSnapshot (int slot, const juce::MemoryBlock& snapshot)
{
    const juce::ScopedLock sl (stateLock);
    const juce::SpinLock::ScopedLockType snapshotLock (slotSnapshotLock);
    // Only the stored copy changes: the live parameters and the change counter are left to the
    // caller.
    assignBlock (slotAt (slot).snapshot, snapshot);
}

//==============================================================================
void SlotStore::installSnapshots (juce::MemoryBlock& snapshotA, juce::MemoryBlock& snapshotB, int activeSlot)
{
    const juce::ScopedLock sl (stateLock);
    {
        const juce::SpinLock::ScopedLockType snapshotLock (slotSnapshotLock);
        // The caller's blocks receive the previous snapshots. Live parameters are not touched, so
        // the active slot's values still have to be applied separately.
        slots[0].snapshot.swapWith (snapshotA);
        slots[1].snapshot.swapWith (snapshotB);
    }
    slotAActive.store (slotIndex (activeSlot) == 0);
}

void SlotStore::installSlotInfo (int slot, const juce::String& key, juce::MemoryBlock& baselineBlob, uint32_t mask)
{
    const juce::ScopedLock sl (stateLock);
    auto& s = slotAt (slot);
    setPresetKey (slot, key);

    {
        const juce::SpinLock::ScopedLockType infoLock (presetInfoLock);
        s.baselineBlob.swapWith (baselineBlob);
    }
    // Read back from the slot, because after the swap the parameter holds the slot's previous
    // blob. The info lock is already released, as getSlotBaselineBlob takes it too.
    readBaselineBlob (slot, getSlotBaselineBlob (slot));
    bumpStateCounter();

    s.dirtyMask.store (mask);
    syncDirtyFlagFromMask (slot);
}

void SlotStore::adoptLiveValuesInBothSlots (const juce::String& key)
{
    const juce::ScopedLock sl (stateLock);
    slotAActive.store (true);

    // Each slot needs a block of its own, since the swaps below hand the contents over.
    juce::MemoryBlock snapshotA, snapshotB;
    captureStateInto (snapshotA);
    captureStateInto (snapshotB);
    {
        const juce::SpinLock::ScopedLockType lock (slotSnapshotLock);
        slots[0].snapshot.swapWith (snapshotA);
        slots[1].snapshot.swapWith (snapshotB);
    }
    slotsInitialised = true;

    setPresetKey (0, key);
    setPresetKey (1, key);

    commitBothSlotsAsClean();
}

// Both slots' current values become their baselines, with nothing marked as changed.
void SlotStore::commitBothSlotsAsClean()
{
    commitSlotBaseline (0);
    commitSlotBaseline (1);

    // The first commit's listener window is closed before the second begins, so a parameter change
    // can set a bit in between; clearing both masks again removes it.
    for (auto& s : slots)
        s.dirtyMask.store (0);
    for (auto& s : slots)
        if (s.dirty.exchange (false))
            bumpStateCounter();
}

void SlotStore::markInitialised()
{
    const juce::ScopedLock sl (stateLock);
    // A plain bool, so it is written under the state lock, like its reader
    // captureSnapshotsIfUninitialised.
    slotsInitialised = true;
}
