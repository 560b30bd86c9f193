// The processor's side of the host state and the default preset: locking,
// the flags that decide between them, and errors kept away from the host.
#include "engine/BrashivoreAudioProcessor.h"

#include "state/DefaultPreset.h"
#include "state/HostStateTree.h"
#include "state/PresetManager.h"

namespace
{
// How long the default preset waits for the first audio block after a
// preparation before it is applied anyway (a host that prepares but does not play).
constexpr uint32_t defaultPresetGraceMs = 100;
} // namespace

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

    if (defaultPresetChecked.exchange (true))
        return;

    if (hostStateRestored || presetManager == nullptr)
        return;

    DefaultPreset::apply (slots, *presetManager);
}

void BrashivoreAudioProcessor::DefaultPresetTimer::timerCallback()
{
    // A host hands over the values it chose before or just after preparing with
    // its first block (or on its message thread); until then they are unknown,
    // and the default preset must not land before them.
    const auto waited = juce::Time::getMillisecondCounter() - owner.preparedAtMs.load();
    if (! owner.audioSincePreparation.load() && waited < defaultPresetGraceMs)
        return;

    stopTimer();
    owner.applyDefaultPresetIfNeeded();
}
