// Default preset: a fresh instance starts with "Factory/Default" in both slots.
// Whether it is due is the processor's decision.
#include "state/DefaultPreset.h"

#include "state/PresetManager.h"
#include "state/SlotStore.h"

namespace DefaultPreset
{
bool apply (SlotStore& slots, PresetManager& presets)
{
    const juce::ScopedLock sl (slots.getStateLock());

    // The default preset, else the first factory preset, else the first preset
    // of all. A candidate that does not load is skipped rather than installed
    // under its name with the unchanged values as a clean baseline.
    const juce::String defaultKey (PresetManager::defaultPresetKey);
    juce::StringArray candidates;

    if (presets.resolvePresetFile (defaultKey).existsAsFile())
        candidates.add (defaultKey);

    const auto keys = presets.listPresetKeys();

    for (const auto& key : keys)
    {
        if (key.startsWith ("Factory/"))
        {
            candidates.addIfNotAlreadyThere (key);
            break;
        }
    }

    if (! keys.isEmpty())
        candidates.addIfNotAlreadyThere (keys[0]);

    for (const auto& key : candidates)
    {
        const auto file = presets.resolvePresetFile (key);

        if (! file.existsAsFile())
            continue;

        {
            const auto window = slots.openListenerWindow (SlotStore::slotSwitchWindowMs);

            if (! presets.loadPreset (file))
                continue;

            slots.adoptLiveValuesInBothSlots (key);
        }
        slots.bumpStateCounter();
        return true;
    }
    return false;
}
} // namespace DefaultPreset
