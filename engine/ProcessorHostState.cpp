// The processor's side of the host state and the default preset: locking,
// the flags that decide between them, and errors kept away from the host.
#include "engine/BrashivoreAudioProcessor.h"

#include "state/DefaultPreset.h"
#include "state/HostStateTree.h"
#include "state/PresetManager.h"

void BrashivoreAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    try
    {
        const juce::ScopedLock sl (slots.getStateLock());
        HostStateTree::write (slots, interfaceFlags, productName, destData);
    }
    catch (...)
    {
        // The host gets no state rather than an exception through its own code.
        destData.reset();
    }
}

void BrashivoreAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    try
    {
        const juce::ScopedLock sl (slots.getStateLock());
        auto restored = HostStateTree::read (data, sizeInBytes, apvts);
        if (! restored)
            return;

        oversamplingResetRequested.store (true);
        hostStateRestored = true;
        HostStateTree::install (*restored, slots, interfaceFlags);
    }
    catch (...)
    {
        // Nothing may escape into the host; the state stays as it was (the
        // install itself only allocates inside JUCE's replaceState).
    }
}

void BrashivoreAudioProcessor::applyDefaultPresetIfNeeded()
{
    const juce::ScopedLock sl (slots.getStateLock());

    if (defaultPresetChecked)
        return;

    defaultPresetChecked = true;

    if (hostStateRestored || presetManager == nullptr)
        return;

    DefaultPreset::apply (slots, *presetManager);
}
