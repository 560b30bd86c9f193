// Host state: both slots with keys, baselines and dirty state, the global
// bypass and two interface flags, as one "BrashivoreState" element. Restoring
// also accepts the older bare parameter tree.
#include "engine/BrashivoreAudioProcessor.h"

#include "state/BaselineBlob.h"
#include "state/ParamTreeChecks.h"
#include "state/SafeStateInput.h"
#include "state/SlotAccess.h"
#include "state/SlotTreeHelpers.h"

#include <type_traits>

namespace
{
constexpr uint32_t restoreWindowMs = 300;
const char* const rootTag = "BrashivoreState";
// Written into the root element only; restoring tells the two forms apart by the root tag and does
// not read this number.
const char* const stateVersion = "3";

const juce::Identifier paramType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");

// The reader's names for one slot's children and attributes. getStateInformation spells the same
// names out as literals, so a rename has to be made in both places or saved slots are no longer
// found.
struct SlotAttributeNames
{
    const char* stateChild;
    const char* baselineChild;
    const char* path;
    const char* key;
    const char* dirty;
    const char* dirtyMask;
};

// Index 0 is slot A and index 1 is slot B, the same numbering as the records array and the active
// index during a restore.
const SlotAttributeNames slotNames[2] = {
    { "STATE_A", "BASELINE_A", "presetAPath", "presetKeyA", "dirtyA", "dirtyMaskA" },
    { "STATE_B", "BASELINE_B", "presetBPath", "presetKeyB", "dirtyB", "dirtyMaskB" },
};

// The reader's working record of one slot; filled completely before anything
// is installed, so a failure leaves the processor as it was.
struct SlotRecord
{
    juce::MemoryBlock snapshot;
    juce::MemoryBlock baselineBlob;
    juce::String key;
    uint32_t mask = 0;
    // Set only once a non-empty canonical snapshot exists; a slot whose checks stop earlier keeps
    // false and is later filled from the other one.
    bool valid = false;
};

// Ignores case and returns the first match, or null when there is none. The pointer belongs to the
// parent element.
const juce::XmlElement* firstChildNamed (const juce::XmlElement& parent, const char* tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;
    return nullptr;
}

// Bit 1 of the shortcut flags means the shared setting decided bit 0 in this
// instance; the restored value never overrides that decision.
template <typename Flags>
void restoreShortcutFlag (Flags& flags, bool enabled)
{
    constexpr int decidedBit = 2;
    if constexpr (std::is_same_v<Flags, std::atomic<int>>)
    {
        auto expected = flags.load();
        // A failed exchange reloads expected, so the decided bit is tested again before each
        // retry. Flags of 3 stay 3 whatever the state says; flags of 1 with enabled false become
        // 0.
        while ((expected & decidedBit) == 0 && ! flags.compare_exchange_weak (expected, enabled ? 1 : 0)) {}
    }
    else
    {
        if ((flags & decidedBit) == 0)
            flags = enabled ? 1 : 0;
    }
}

template <typename Flags>
int loadFlags (const Flags& flags)
{
    if constexpr (std::is_same_v<Flags, std::atomic<int>>)
        return flags.load();
    else
        return flags;
}

// Clears the listener window if an exception escapes the install.
struct WindowGuard
{
    // Closes the window on normal exit too, after the explicit close at the end of the restore, so
    // closing has to tolerate a second call.
    BrashivoreAudioProcessor& p;
    ~WindowGuard() { p.closeListenerWindow(); }
};
} // namespace

//==============================================================================
void BrashivoreAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    try
    {
        // Held for the whole save. A restore takes the same lock, so it cannot exchange the slots
        // between the attributes and the snapshots written below.
        const juce::ScopedLock sl (stateLock);
        // Read once, so the saved isStateA attribute and the slot refreshed from the live values
        // are the same slot.
        const bool slotAActive = isStateA.load();
        const auto* bypass = rawParams[(size_t) ParamIds::idxBypass];

        juce::XmlElement root (rootTag);
        root.setAttribute ("PluginStateVersion", stateVersion);
        root.setAttribute ("ProductLine", productName);
        root.setAttribute ("isStateA", slotAActive ? 1 : 0);
        // Stored at the root because the slot trees exclude Bypass. A missing parameter is saved
        // as off.
        root.setAttribute ("globalBypassOn", bypass != nullptr && bypass->load() > 0.5f ? 1 : 0);
        root.setAttribute ("uiAdvPanelOpen", uiAdvPanelOpen ? 1 : 0);
        root.setAttribute ("uiShortcutsEnabled", (loadFlags (shortcutsFlags) & 1) != 0 ? 1 : 0);

        juce::String keyA, keyB;
        {
            // The spin lock covers just the two copies; the XML is built after it is released, so
            // other users of the lock do not wait for that.
            const juce::SpinLock::ScopedLockType infoLock (presetInfoLock);
            keyA = presetKeyA;
            keyB = presetKeyB;
        }
        // The path and key attributes carry the same text. The reader takes the path and turns to
        // the key only when the path attribute is absent.
        root.setAttribute ("presetAPath", keyA);
        root.setAttribute ("presetBPath", keyB);
        root.setAttribute ("presetKeyA", keyA);
        root.setAttribute ("presetKeyB", keyB);

        root.setAttribute ("dirtyA", dirtyA.load() ? 1 : 0);
        root.setAttribute ("dirtyB", dirtyB.load() ? 1 : 0);
        // Saved as unsigned decimal text. Passed as a signed int, a mask with bit 31 set would
        // come out negative, and the reader refuses negative masks.
        root.setAttribute ("dirtyMaskA", juce::String (dirtyMaskA.load()));
        root.setAttribute ("dirtyMaskB", juce::String (dirtyMaskB.load()));

        juce::MemoryBlock live, snapshotA, snapshotB;
        // Captured before the snapshot lock is taken, which keeps that lock down to the three
        // block copies.
        captureStateInto (live);
        {
            const juce::SpinLock::ScopedLockType snapshotLock (slotSnapshotLock);
            // The live values go into the active slot's member as well as into the saved block.
            // The inactive slot is saved as it was last stored.
            assignBlock (slotAActive ? slotStateA : slotStateB, live);
            assignBlock (snapshotA, slotStateA);
            assignBlock (snapshotB, slotStateB);
        }
        root.createNewChildElement ("STATE_A")->addTextElement (snapshotA.toBase64Encoding());
        root.createNewChildElement ("STATE_B")->addTextElement (snapshotB.toBase64Encoding());

        juce::MemoryBlock baselineA, baselineB;
        {
            const juce::SpinLock::ScopedLockType infoLock (presetInfoLock);
            assignBlock (baselineA, baselineBlobA);
            assignBlock (baselineB, baselineBlobB);
        }
        root.createNewChildElement ("BASELINE_A")->addTextElement (baselineA.toBase64Encoding());
        root.createNewChildElement ("BASELINE_B")->addTextElement (baselineB.toBase64Encoding());

        juce::MemoryBlock out;
        copyXmlToBinary (root, out);
        // The host's block is replaced only once the complete state has been built; its former
        // contents are freed with the local block.
        destData.swapWith (out);
    }
    catch (...)
    {
        // The host gets no state rather than an exception through its own code.
        destData.reset();
    }
}

//==============================================================================
void BrashivoreAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    try
    {
        setStateInformationUnguarded (data, sizeInBytes);
    }
    catch (...)
    {
        // Nothing may escape into the host; the state stays as it was (the
        // install itself only allocates inside JUCE's replaceState).
    }
}

// Works in two phases: first everything is read into local records, where any failure returns
// early with the processor unchanged, then the records are installed. New checks belong in the
// first phase.
void BrashivoreAudioProcessor::setStateInformationUnguarded (const void* data, int sizeInBytes)
{
    const juce::ScopedLock sl (stateLock);
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto xml = SafeStateInput::xmlFromBinary (data, (size_t) sizeInBytes);
    if (xml == nullptr)
        return;

    const auto stateType = apvts.state.getType().toString();
    // The root tag alone chooses the form: the wrapper element is the current one, the bare
    // parameter tree the older one. Any other root is ignored.
    const bool currentForm = xml->getTagName().equalsIgnoreCase (rootTag);
    const bool legacyForm = ! currentForm && xml->getTagName().equalsIgnoreCase (stateType);
    if (! currentForm && ! legacyForm)
        return;

    // Bypass is global, so it is removed from both slot trees and restored separately after the
    // slot values.
    const juce::StringArray exclusions { ParamIds::bypass };
    SlotRecord records[2];

    for (int slot = 0; slot < 2; ++slot)
    {
        const auto& names = slotNames[slot];
        auto& record = records[slot];

        std::unique_ptr<juce::XmlElement> slotXml;
        if (currentForm)
        {
            if (const auto* child = firstChildNamed (*xml, names.stateChild))
            {
                // A slot's text is base64 around a second XML-in-binary block, so it is unwrapped
                // twice. If either step fails, slotXml stays null and the slot is skipped below.
                juce::MemoryBlock block;
                if (SafeStateInput::decodeBase64Block (child->getAllSubText(), block))
                    slotXml = SafeStateInput::xmlFromBinary (block.getData(), block.getSize());
            }
        }
        else
        {
            // The older form holds a single parameter set, so each slot gets its own copy and both
            // start out equal.
            slotXml = std::make_unique<juce::XmlElement> (*xml);
        }

        // A continue here or below affects this slot only; the other one may still carry the
        // restore.
        if (slotXml == nullptr || ! checkParamXml (*slotXml, apvts, legacyParamIds()))
            continue;

        auto tree = SafeStateInput::treeFromXml (*slotXml);
        if (! validateParamTree (tree, apvts, exclusions))
            continue;

        // The snapshot is written from the validated tree and not from the incoming bytes, so the
        // slot holds clamped, complete values.
        stripSlotExclusions (tree);
        if (auto canonical = tree.createXml())
            copyXmlToBinary (*canonical, record.snapshot);
        if (record.snapshot.isEmpty())
            continue;
        record.valid = true;

        if (currentForm)
        {
            if (xml->hasAttribute (names.path))
                record.key = xml->getStringAttribute (names.path);
            else if (xml->hasAttribute (names.key))
                record.key = xml->getStringAttribute (names.key);
        }

        // The slot's own values, normalised to 0 to 1, serve as the baseline when none is stored.
        // A tracked id without a parameter stays at 0.
        BaselineBlob::Values fallback {};
        for (int i = 0; i < numTracked; ++i)
        {
            auto* parameter = apvts.getParameter (trackedIds[(size_t) i]);
            if (parameter == nullptr)
                continue;
            for (const auto& child : tree)
            {
                if (child.hasType (paramType) && child[idProperty].toString() == trackedIds[(size_t) i])
                {
                    fallback[(size_t) i] = parameter->convertTo0to1 ((float) (double) child[valueProperty]);
                    break;
                }
            }
        }

        // With no usable stored baseline the slot is its own reference and counts as unmodified.
        // This is the outcome for the older form, which has no baseline children.
        BaselineBlob::Values baseline = fallback;
        bool storedDirtyUsed = false;
        if (currentForm)
        {
            if (const auto* child = firstChildNamed (*xml, names.baselineChild))
            {
                juce::MemoryBlock blob;
                if (SafeStateInput::decodeBase64Block (child->getAllSubText(), blob))
                    storedDirtyUsed = BaselineBlob::readStrict (blob.getData(), blob.getSize(), fallback, baseline);
            }
        }
        record.baselineBlob = BaselineBlob::write (baseline);

        // A stored mask describes differences from the stored baseline. If that baseline was not
        // used the mask is not read either and stays 0.
        if (storedDirtyUsed)
        {
            // A mask that is negative or does not fit 32 bits is not a mask: the
            // dirty flag decides as if it were missing. Bits beyond the tracked
            // parameters mean nothing and are dropped.
            juce::int64 parsed = 0;
            if (xml->hasAttribute (names.dirtyMask)
                && SafeStateInput::parseDecimalInt (xml->getStringAttribute (names.dirtyMask), parsed) && parsed >= 0)
                record.mask = (uint32_t) parsed & trackedMaskBits;
            else
                record.mask = xml->getBoolAttribute (names.dirty, false) ? 1u : 0u;
        }
    }

    if (! records[0].valid && ! records[1].valid)
        return;

    // A missing isStateA selects slot A, as does the older form.
    const int requested = (legacyForm || xml->getBoolAttribute ("isStateA", true)) ? 0 : 1;
    // If the requested slot is unusable the other becomes active: requested 1 with an invalid
    // record gives 1 - 1 = 0. This has to come before the copying below, which marks both records
    // valid.
    const int active = records[requested].valid ? requested : 1 - requested;
    auto copyRecord = [] (SlotRecord& to, const SlotRecord& from)
    {
        assignBlock (to.snapshot, from.snapshot);
        assignBlock (to.baselineBlob, from.baselineBlob);
        to.key = from.key;
        to.mask = from.mask;
        to.valid = from.valid;
    };
    // At least one record is valid at this point, so at most one of the two copies runs.
    if (! records[0].valid)
        copyRecord (records[0], records[1]);
    if (! records[1].valid)
        copyRecord (records[1], records[0]);

    const auto* bypassRaw = rawParams[(size_t) ParamIds::idxBypass];
    // Read before anything is installed. It is the fallback when the state has no bypass
    // attribute, and the older form keeps the live setting.
    const bool liveBypass = bypassRaw != nullptr && bypassRaw->load() > 0.5f;
    const bool bypassOn = currentForm ? xml->getBoolAttribute ("globalBypassOn", liveBypass) : liveBypass;
    const bool advancedPanelOpen = currentForm && xml->getBoolAttribute ("uiAdvPanelOpen", false);
    const bool shortcutsEnabled = xml->getBoolAttribute ("uiShortcutsEnabled", true);
    // A separate copy is needed because the swaps below leave the former slot contents in the
    // records.
    const juce::MemoryBlock activeSnapshot = records[active].snapshot;

    // Everything is decided; from here on the state is installed.
    oversamplingResetRequested.store (true);
    hostStateRestored = true;
    // Opened before the first live value changes, so the slot values and the Bypass change below
    // both fall inside the window.
    openListenerWindow (restoreWindowMs);
    const WindowGuard windowGuard { *this };

    {
        // Both slots change under one lock, so a reader holding it never sees one new and one old
        // snapshot. Swapping allocates nothing, and the old blocks are freed with the records
        // after the lock is released.
        const juce::SpinLock::ScopedLockType snapshotLock (slotSnapshotLock);
        slotStateA.swapWith (records[0].snapshot);
        slotStateB.swapWith (records[1].snapshot);
    }
    // Stored before the live values change, so code that reacts to them and asks for the active
    // slot gets the restored one.
    isStateA.store (active == 0);

    // The older form carries neither flag, so the current interface settings are left alone.
    if (currentForm)
    {
        uiAdvPanelOpen = advancedPanelOpen;
        restoreShortcutFlag (shortcutsFlags, shortcutsEnabled);
    }

    applySlotValues (activeSnapshot);

    // The slot snapshots contain no Bypass, so it is set on its own, and the host is told of the
    // change.
    if (auto* bypass = apvts.getParameter (ParamIds::bypass))
        bypass->setValueNotifyingHost (bypassOn ? 1.0f : 0.0f);

    // Runs after the live values are in place, so the stored masks replace whatever the value
    // changes above left in them.
    for (int slot = 0; slot < 2; ++slot)
    {
        auto s = slotMembers (*this, slot);
        auto& record = records[slot];

        bool keyChanged = false;
        {
            const juce::SpinLock::ScopedLockType infoLock (presetInfoLock);
            if (s.presetKey != record.key)
            {
                s.presetKey = record.key;
                keyChanged = true;
            }
        }
        // The counter is bumped after the lock is released, and only when the key really differs.
        if (keyChanged)
            bumpStateCounter();

        {
            const juce::SpinLock::ScopedLockType infoLock (presetInfoLock);
            s.baselineBlob.swapWith (record.baselineBlob);
        }
        // Reads back the blob installed just above, so it has to follow the swap.
        readBaselineBlob (slot, getSlotBaselineBlob (slot));
        bumpStateCounter();

        // The mask is stored first because the dirty flag is derived from it in the next step.
        s.dirtyMask.store (record.mask);
        syncDirtyFlagFromMask (slot);
    }

    // Set only after both slots are complete; an exception during the install skips it.
    slotsInitialised = true;
    closeListenerWindow();
    bumpStateCounter();
}
