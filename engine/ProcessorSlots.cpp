// The processor's side of the slot store: the parameter listener, the store's
// requests to its owner and the slot operations of the editor interface.
#include "engine/BrashivoreAudioProcessor.h"

#include "state/PresetManager.h"
#include "state/SlotPresetActions.h"

void BrashivoreAudioProcessor::SlotStoreOwner::requestPoll() noexcept
{
    processor.poller.requestRun();
}

void BrashivoreAudioProcessor::SlotStoreOwner::liveParametersReplaced() noexcept
{
    processor.oversamplingResetRequested.store (true);
}

void BrashivoreAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    slots.parameterChanged (parameterID);

    // Until the default preset has been dealt with, a value moved from outside
    // (the host, a generic editor, an LV2 port) is the host's choice, like a
    // restored state: the preset must not replace it. The processor's own
    // changes run inside a listener window or the oversampling re-sync; the
    // preset never touches "Bypass", so that one does not count.
    if (! defaultPresetChecked.load (std::memory_order_acquire))
    {
        const int index = slots.indexOfTrackedParameter (parameterID);
        const bool own = slots.isListenerWindowOpen() || resyncingOversampling.load();
        if (hostChoices.moved (index, newValue) && ! own && index != ParamIds::idxBypass)
            defaultPresetChecked.store (true, std::memory_order_release);
    }
}

BrashivoreAudioProcessor::UserStateChange::~UserStateChange()
{
    if (processor.wrapperType == wrapperType_LV2 && processor.getStateChangeCounter() != counterBefore)
        processor.updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

//==============================================================================
void BrashivoreAudioProcessor::selectSlotA()
{
    const UserStateChange change (*this);
    slots.selectSlot (0);
}

void BrashivoreAudioProcessor::selectSlotB()
{
    const UserStateChange change (*this);
    slots.selectSlot (1);
}

bool BrashivoreAudioProcessor::copySlot (int fromSlot, int toSlot)
{
    const UserStateChange change (*this);
    return slots.copySlot (fromSlot, toSlot);
}

juce::String BrashivoreAudioProcessor::getSlotPresetKey (int slot) { return slots.getPresetKey (slot); }

std::array<juce::String, 2> BrashivoreAudioProcessor::getSlotPresetKeys()
{
    const juce::ScopedLock sl (slots.getStateLock());
    return { slots.getPresetKey (0), slots.getPresetKey (1) };
}

void BrashivoreAudioProcessor::setSlotPresetKey (int slot, const juce::String& key) { slots.setPresetKey (slot, key); }

void BrashivoreAudioProcessor::commitSlotBaseline (int slot)
{
    const UserStateChange change (*this);
    slots.commitSlotBaseline (slot);
}
juce::MemoryBlock BrashivoreAudioProcessor::getSlotBaselineBlob (int slot) { return slots.getSlotBaselineBlob (slot); }

void BrashivoreAudioProcessor::getSlotBaselineValues (int slot, std::vector<float>& out)
{
    slots.getSlotBaselineValues (slot, out);
}

bool BrashivoreAudioProcessor::hasSlotBaseline (int slot) { return slots.hasSlotBaseline (slot); }

void BrashivoreAudioProcessor::setSlotPresetAndBaseline (int slot, const juce::String& key, bool dirty, bool hasBaseline,
                                                         const std::vector<float>& values)
{
    const UserStateChange change (*this);
    slots.setSlotPresetAndBaseline (slot, key, dirty, hasBaseline, values);
}

bool BrashivoreAudioProcessor::getSlotStateBlob (int slot, juce::MemoryBlock& out) { return slots.getSlotStateBlob (slot, out); }

bool BrashivoreAudioProcessor::restoreSlotFromBlob (int slot, const juce::MemoryBlock& blob)
{
    const UserStateChange change (*this);
    return slots.restoreSlotFromBlob (slot, blob);
}

bool BrashivoreAudioProcessor::isValidStateBlob (const void* data, size_t size) { return slots.isValidStateBlob (data, size); }

SlotParamValues BrashivoreAudioProcessor::extractSlotParamValues (int slot) { return ::extractSlotParamValues (slots, slot); }

bool BrashivoreAudioProcessor::loadPresetIntoActiveSlot (const juce::String& key)
{
    const UserStateChange change (*this);
    return presetManager != nullptr && SlotPresetActions::loadIntoActiveSlot (slots, *presetManager, key);
}

bool BrashivoreAudioProcessor::resetSlotToDefaultPreset (int slot)
{
    const UserStateChange change (*this);
    return presetManager != nullptr && SlotPresetActions::resetSlotToDefault (slots, *presetManager, slot);
}
