// Default preset: a fresh instance starts with "Factory/Default" in both slots,
// once, unless the host restored a state first.
#include "engine/BrashivoreAudioProcessor.h"
#include "state/PresetManager.h"

namespace
{
constexpr uint32_t listenerWindowMs = 300;
} // namespace

void BrashivoreAudioProcessor::applyDefaultPresetIfNeeded()
{
    const juce::ScopedLock sl (stateLock);

    if (defaultPresetChecked)
        return;

    defaultPresetChecked = true;

    if (hostStateRestored || presetManager == nullptr)
        return;

    // The default preset, else the first factory preset, else the first preset
    // of all. A candidate that does not load is skipped rather than installed
    // under its name with the unchanged values as a clean baseline.
    const juce::String defaultKey (PresetManager::defaultPresetKey);
    juce::StringArray candidates;

    if (presetManager->resolvePresetFile (defaultKey).existsAsFile())
        candidates.add (defaultKey);

    const auto keys = presetManager->listPresetKeys();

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
        const auto file = presetManager->resolvePresetFile (key);

        if (! file.existsAsFile())
            continue;

        openListenerWindow (listenerWindowMs);

        if (! presetManager->loadPreset (file))
        {
            closeListenerWindow();
            continue;
        }

        isStateA.store (true);

        juce::MemoryBlock snapshotA, snapshotB;
        captureStateInto (snapshotA);
        captureStateInto (snapshotB);

        {
            const juce::SpinLock::ScopedLockType lock (slotSnapshotLock);
            slotStateA.swapWith (snapshotA);
            slotStateB.swapWith (snapshotB);
        }

        slotsInitialised = true;

        {
            const juce::SpinLock::ScopedLockType lock (presetInfoLock);

            for (auto* slotKey : { &presetKeyA, &presetKeyB })
            {
                if (*slotKey != key)
                {
                    *slotKey = key;
                    bumpStateCounter();
                }
            }
        }

        commitSlotBaseline (0);
        commitSlotBaseline (1);

        dirtyMaskA.store (0);
        dirtyMaskB.store (0);

        for (auto* flag : { &dirtyA, &dirtyB })
            if (flag->exchange (false))
                bumpStateCounter();

        closeListenerWindow();
        bumpStateCounter();
        return;
    }
}
