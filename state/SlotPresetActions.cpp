#include "state/SlotPresetActions.h"

#include "state/BaselineBlob.h"
#include "state/PresetManager.h"
#include "state/SlotStore.h"

namespace SlotPresetActions
{
bool loadIntoActiveSlot (SlotStore& slots, PresetManager& presets, const juce::String& key)
{
    const juce::ScopedLock sl (slots.getStateLock());
    auto trimmed = key.trim();
    if (trimmed.isEmpty())
        trimmed = PresetManager::defaultPresetKey;

    auto& parameters = slots.getParameterTree();
    auto* bypass = parameters.getParameter (ParamIds::bypass);
    const float bypassBefore = bypass != nullptr && bypass->getValue() > 0.5f ? 1.0f : 0.0f;

    if (! presets.loadPreset (presets.resolvePresetFile (trimmed)))
        return false;

    if (bypass != nullptr && bypass->getValue() != bypassBefore)
        bypass->setValueNotifyingHost (bypassBefore);

    const int slot = slots.getActiveSlot();
    slots.setPresetKey (slot, trimmed);
    slots.commitSlotBaseline (slot);
    return true;
}

bool resetSlotToDefault (SlotStore& slots, PresetManager& presets, int slot)
{
    const juce::ScopedLock sl (slots.getStateLock());
    const juce::String defaultKey (PresetManager::defaultPresetKey);
    const auto file = presets.resolvePresetFile (defaultKey);
    if (file == juce::File() || ! file.exists() || file.isDirectory())
        return false;

    // The default values are produced in the live tree and put back at once.
    auto& parameters = slots.getParameterTree();
    juce::MemoryBlock state, baseline;
    {
        const auto saved = parameters.copyState();
        const auto window = slots.openListenerWindow (SlotStore::slotSwitchWindowMs);
        presets.loadPreset (file);
        slots.captureStateInto (state);
        baseline = writeBaselineBlob (parameters);
        parameters.replaceState (saved);
    }

    if (! slots.isValidStateBlob (state.getData(), state.getSize()) || ! slots.restoreSlotFromBlob (slot, state))
        return false;

    slots.installSlotInfo (slot, defaultKey, baseline, 0);
    slots.bumpStateCounter();
    return true;
}
} // namespace SlotPresetActions
