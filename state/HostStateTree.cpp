// Host state: both slots with keys, baselines and dirty state, the global
// bypass and two interface flags, as one "BrashivoreState" element. Restoring
// also accepts the older bare parameter tree.
#include "state/HostStateTree.h"

#include "state/BaselineBlob.h"
#include "state/ParamTreeChecks.h"
#include "state/SafeStateInput.h"
#include "state/SlotTreeHelpers.h"

namespace HostStateTree
{
namespace
{
// Together with the parameter tree's own type name, this tag alone decides which form read() takes
// the data for.
const char* const rootTag = "BrashivoreState";
// Written for information; read() does not consult it.
const char* const stateVersion = "3";

const juce::Identifier paramType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");

struct SlotAttributeNames
{
    const char* stateChild;
    const char* baselineChild;
    const char* path;
    const char* key;
    const char* dirty;
    const char* dirtyMask;
};

// The row index is the slot number. write() spells the same names out as literals, so renaming one
// means changing both places, and saved sessions would no longer match.
const SlotAttributeNames slotNames[SlotStore::numSlots] = {
    { "STATE_A", "BASELINE_A", "presetAPath", "presetKeyA", "dirtyA", "dirtyMaskA" },
    { "STATE_B", "BASELINE_B", "presetBPath", "presetKeyB", "dirtyB", "dirtyMaskB" },
};

// The first match wins, so a repeated child is ignored.
const juce::XmlElement* firstChildNamed (const juce::XmlElement& parent, const char* tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;
    return nullptr;
}

bool liveBypassOn (juce::AudioProcessorValueTreeState& parameters)
{
    const auto* bypass = parameters.getRawParameterValue (ParamIds::bypass);
    return bypass != nullptr && bypass->load() > 0.5f;
}

// Bit 1 of the shortcut flags means the shared setting decided bit 0 in this
// instance; the restored value never overrides that decision.
void restoreShortcutFlag (std::atomic<int>& flags, bool enabled)
{
    auto expected = flags.load();
    // A failed exchange reloads expected, so the loop checks the decided bit again before each new
    // try and cannot overwrite a decision made meanwhile.
    while ((expected & InterfaceFlags::shortcutsDecidedBit) == 0
           && ! flags.compare_exchange_weak (expected, enabled ? InterfaceFlags::shortcutsEnabledBit : 0))
    {
    }
}

// Fills one slot's record from the XML of its parameter tree; false leaves it invalid.
bool readSlot (const juce::XmlElement& root, const juce::XmlElement* slotXml, bool currentForm, int slot,
               juce::AudioProcessorValueTreeState& parameters, SlotRecord& record)
{
    const auto& names = slotNames[slot];
    static const juce::StringArray exclusions { ParamIds::bypass };

    // A null slotXml stands for a child that was absent or could not be decoded. The XML is
    // checked before a tree is built from it.
    if (slotXml == nullptr || ! checkParamXml (*slotXml, parameters, legacyParamIds()))
        return false;

    auto tree = SafeStateInput::treeFromXml (*slotXml);
    if (! validateParamTree (tree, parameters, exclusions))
        return false;

    stripSlotExclusions (tree);
    // The snapshot is encoded again from the checked tree and not copied from the input, so both
    // forms end up in the same encoding.
    if (auto canonical = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*canonical, record.snapshot);
    if (record.snapshot.isEmpty())
        return false;

    if (currentForm)
    {
        // write() stores the same key under both names; the path attribute wins when both are
        // present, even if it is empty.
        if (root.hasAttribute (names.path))
            record.key = root.getStringAttribute (names.path);
        else if (root.hasAttribute (names.key))
            record.key = root.getStringAttribute (names.key);
    }

    // The fallback baseline is the slot's own values in the 0 to 1 range. Tracked parameters
    // absent from the tree or the processor stay at 0.
    BaselineBlob::Values fallback {};
    for (int i = 0; i < SlotStore::numTracked; ++i)
    {
        auto* parameter = parameters.getParameter (ParamIds::tracked[(size_t) i]);
        if (parameter == nullptr)
            continue;
        for (const auto& child : tree)
        {
            if (child.hasType (paramType) && child[idProperty].toString() == ParamIds::tracked[(size_t) i])
            {
                fallback[(size_t) i] = parameter->convertTo0to1 ((float) (double) child[valueProperty]);
                break;
            }
        }
    }

    BaselineBlob::Values baseline = fallback;
    bool storedDirtyUsed = false;
    if (currentForm)
    {
        if (const auto* child = firstChildNamed (root, names.baselineChild))
        {
            juce::MemoryBlock blob;
            if (SafeStateInput::decodeBase64Block (child->getAllSubText(), blob))
                storedDirtyUsed = BaselineBlob::readStrict (blob.getData(), blob.getSize(), fallback, baseline);
        }
    }
    record.baselineBlob = BaselineBlob::write (baseline);

    // The stored mask describes differences from the stored baseline. When that baseline is
    // missing or unreadable, the mask would refer to nothing, so it is left out.
    if (storedDirtyUsed)
    {
        // A mask that is negative or does not fit 32 bits is not a mask: the
        // dirty flag decides as if it were missing. Bits beyond the tracked
        // parameters mean nothing and are dropped.
        juce::int64 parsed = 0;
        // Without a usable mask, a set dirty flag becomes mask 1: it says that something changed
        // but not what, and one bit is enough to make the mask non-zero.
        if (root.hasAttribute (names.dirtyMask)
            && SafeStateInput::parseDecimalInt (root.getStringAttribute (names.dirtyMask), parsed) && parsed >= 0)
            record.mask = (uint32_t) parsed & SlotStore::trackedMaskBits;
        else
            record.mask = root.getBoolAttribute (names.dirty, false) ? 1u : 0u;
    }
    return true;
}

// Copies valid as well, so after read() has filled a broken slot from the good one, both count as
// valid.
void copyRecord (SlotRecord& to, const SlotRecord& from)
{
    assignBlock (to.snapshot, from.snapshot);
    assignBlock (to.baselineBlob, from.baselineBlob);
    to.key = from.key;
    to.mask = from.mask;
    to.valid = from.valid;
}
} // namespace

//==============================================================================
void write (SlotStore& slots, const InterfaceFlags& flags, const juce::String& productLine, juce::MemoryBlock& destination)
{
    // Read once, so isStateA and the snapshot refreshed below refer to the same slot.
    const int active = slots.getActiveSlot();

    juce::XmlElement root (rootTag);
    root.setAttribute ("PluginStateVersion", stateVersion);
    root.setAttribute ("ProductLine", productLine);
    root.setAttribute ("isStateA", active == 0 ? 1 : 0);
    root.setAttribute ("globalBypassOn", liveBypassOn (slots.getParameterTree()) ? 1 : 0);
    root.setAttribute ("uiAdvPanelOpen", flags.uiAdvPanelOpen.load() ? 1 : 0);
    root.setAttribute ("uiShortcutsEnabled", (flags.shortcutsFlags.load() & InterfaceFlags::shortcutsEnabledBit) != 0 ? 1 : 0);

    const auto keyA = slots.getPresetKey (0);
    const auto keyB = slots.getPresetKey (1);
    root.setAttribute ("presetAPath", keyA);
    root.setAttribute ("presetBPath", keyB);
    root.setAttribute ("presetKeyA", keyA);
    root.setAttribute ("presetKeyB", keyB);

    root.setAttribute ("dirtyA", slots.isDirty (0) ? 1 : 0);
    root.setAttribute ("dirtyB", slots.isDirty (1) ? 1 : 0);
    root.setAttribute ("dirtyMaskA", juce::String (slots.getDirtyMask (0)));
    root.setAttribute ("dirtyMaskB", juce::String (slots.getDirtyMask (1)));

    juce::MemoryBlock live;
    slots.captureStateInto (live);
    // The STATE children are taken from the stored snapshots. Without this step, edits made since
    // the active slot was last captured would be missing from the session. It also means that
    // saving updates the slot store.
    slots.setSnapshot (active, live);
    root.createNewChildElement ("STATE_A")->addTextElement (slots.getSnapshot (0).toBase64Encoding());
    root.createNewChildElement ("STATE_B")->addTextElement (slots.getSnapshot (1).toBase64Encoding());
    root.createNewChildElement ("BASELINE_A")->addTextElement (slots.getSlotBaselineBlob (0).toBase64Encoding());
    root.createNewChildElement ("BASELINE_B")->addTextElement (slots.getSlotBaselineBlob (1).toBase64Encoding());

    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary (root, out);
    // The output is built completely before the swap, which replaces whatever the caller's block
    // held.
    destination.swapWith (out);
}

//==============================================================================
std::optional<Restored> read (const void* data, int sizeInBytes, juce::AudioProcessorValueTreeState& parameters)
{
    // Every refusal in this function returns nullopt before a parameter or slot is touched;
    // applying the result is left to install().
    if (data == nullptr || sizeInBytes <= 0)
        return std::nullopt;

    const auto xml = SafeStateInput::xmlFromBinary (data, (size_t) sizeInBytes);
    if (xml == nullptr)
        return std::nullopt;

    const auto stateType = parameters.state.getType().toString();
    const bool currentForm = xml->getTagName().equalsIgnoreCase (rootTag);
    const bool legacyForm = ! currentForm && xml->getTagName().equalsIgnoreCase (stateType);
    if (! currentForm && ! legacyForm)
        return std::nullopt;

    Restored state;
    state.currentForm = currentForm;

    for (int slot = 0; slot < SlotStore::numSlots; ++slot)
    {
        std::unique_ptr<juce::XmlElement> slotXml;
        if (currentForm)
        {
            if (const auto* child = firstChildNamed (*xml, slotNames[slot].stateChild))
            {
                juce::MemoryBlock block;
                if (SafeStateInput::decodeBase64Block (child->getAllSubText(), block))
                    slotXml = SafeStateInput::xmlFromBinary (block.getData(), block.getSize());
            }
        }
        else
        {
            // The older form holds one tree, so each slot gets its own copy and both start out
            // equal.
            slotXml = std::make_unique<juce::XmlElement> (*xml);
        }

        auto& record = state.slots[(size_t) slot];
        record.valid = readSlot (*xml, slotXml.get(), currentForm, slot, parameters, record);
    }

    auto& records = state.slots;
    if (! records[0].valid && ! records[1].valid)
        return std::nullopt;

    const int requested = (legacyForm || xml->getBoolAttribute ("isStateA", true)) ? 0 : 1;
    // If isStateA is 0 but slot B is unreadable, requested is 1 and activeSlot becomes 1 - 1 = 0;
    // B is then filled with a copy of A.
    state.activeSlot = records[(size_t) requested].valid ? requested : 1 - requested;
    if (! records[0].valid)
        copyRecord (records[0], records[1]);
    if (! records[1].valid)
        copyRecord (records[1], records[0]);

    const bool liveBypass = liveBypassOn (parameters);
    // The older form, or an element without this attribute, leaves the bypass as it currently is.
    state.bypassOn = currentForm ? xml->getBoolAttribute ("globalBypassOn", liveBypass) : liveBypass;
    state.advancedPanelOpen = currentForm && xml->getBoolAttribute ("uiAdvPanelOpen", false);
    state.shortcutsEnabled = xml->getBoolAttribute ("uiShortcutsEnabled", true);
    return state;
}

//==============================================================================
void install (Restored& state, SlotStore& slots, InterfaceFlags& flags)
{
    // Held to the end, so code that takes the same lock never meets a half-restored state.
    const juce::ScopedLock sl (slots.getStateLock());
    // A separate copy, so the values applied below do not depend on what installSnapshots() does
    // with the records' blocks.
    const juce::MemoryBlock activeSnapshot = state.slots[(size_t) state.activeSlot].snapshot;

    // Everything is decided; from here on the state is installed.
    const auto window = slots.openListenerWindow (SlotStore::slotSwitchWindowMs);

    slots.installSnapshots (state.slots[0].snapshot, state.slots[1].snapshot, state.activeSlot);

    // The older form carries no interface flags, so the current ones are kept.
    if (state.currentForm)
    {
        flags.uiAdvPanelOpen = state.advancedPanelOpen;
        restoreShortcutFlag (flags.shortcutsFlags, state.shortcutsEnabled);
    }

    slots.applySlotValues (activeSnapshot);

    // Bypass is set apart from the slot values because it is global and belongs to neither slot.
    if (auto* bypass = slots.getParameterTree().getParameter (ParamIds::bypass))
        bypass->setValueNotifyingHost (state.bypassOn ? 1.0f : 0.0f);

    for (int slot = 0; slot < SlotStore::numSlots; ++slot)
    {
        auto& record = state.slots[(size_t) slot];
        // Comes after the parameter changes, so the restored key, baseline and mask are stored
        // last.
        slots.installSlotInfo (slot, record.key, record.baselineBlob, record.mask);
    }

    slots.markInitialised();
    slots.closeListenerWindow();
    // The counter moves once values and slot data are in place.
    slots.bumpStateCounter();
}
} // namespace HostStateTree
