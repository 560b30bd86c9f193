#include "state/SlotPresetActions.h"

#include "state/BaselineBlob.h"
#include "state/PresetManager.h"
#include "state/SlotStore.h"
#include "state/SlotTreeHelpers.h"

namespace SlotPresetActions
{
bool loadIntoActiveSlot (SlotStore& slots, PresetManager& presets, const juce::String& key)
{
    const juce::ScopedLock sl (slots.getStateLock());
    auto trimmed = key.trim();
    if (trimmed.isEmpty())
        trimmed = PresetManager::defaultPresetKey;

    // The manager keeps the live "Bypass"; the host hears of nothing else here
    // but the loaded values themselves.
    if (! presets.loadPreset (presets.resolvePresetFile (trimmed)))
        return false;

    const int slot = slots.getActiveSlot();
    slots.setPresetKey (slot, trimmed);
    slots.commitSlotBaseline (slot);
    return true;
}

bool resetSlotToDefault (SlotStore& slots, PresetManager& presets, int slot)
{
    const juce::String defaultKey (PresetManager::defaultPresetKey);
    const auto file = presets.resolvePresetFile (defaultKey);
    if (file == juce::File() || ! file.exists() || file.isDirectory())
        return false;

    // Read into a tree of its own: the live parameters (and the host) see
    // nothing of it unless the slot is the active one. A default preset that
    // does not load leaves the slot as it was.
    auto tree = presets.readPresetTree (file);
    if (! tree.isValid())
        return false;

    auto& parameters = slots.getParameterTree();
    auto baseline = writeBaselineBlob (parameters, tree);
    stripSlotExclusions (tree);

    juce::MemoryBlock state;
    if (auto xml = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, state);

    const juce::ScopedLock sl (slots.getStateLock());
    if (! slots.isValidStateBlob (state.getData(), state.getSize()) || ! slots.restoreSlotFromBlob (slot, state))
        return false;

    slots.installSlotInfo (slot, defaultKey, baseline, 0);
    slots.bumpStateCounter();
    return true;
}
} // namespace SlotPresetActions
