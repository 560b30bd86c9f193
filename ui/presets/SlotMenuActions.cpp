/*
 * Moves slot state between a processor's two slots and the clipboard. copyState packs blob, key,
 * dirty flag and baseline into one Contents; pasteState checks the blob, restores it and only then
 * sets the rest. Nothing is kept here between calls.
 */
#include "ui/presets/SlotMenuActions.h"

#include "engine/BrashivoreAudioProcessor.h"
#include "ui/presets/PresetUiTexts.h"
#include "ui/presets/StateClipboard.h"

namespace SlotMenuActions
{
// A positive slot gives 0, zero and negatives give 1: 1 becomes 0, 0 becomes 1.
int otherSlot (int slot) noexcept { return slot > 0 ? 0 : 1; }

bool copyToOtherSlot (BrashivoreAudioProcessor& processor, int slot)
{
    return processor.copySlot (slot, otherSlot (slot));
}

bool copyState (BrashivoreAudioProcessor& processor, int slot, StateClipboard& clipboard)
{
    juce::MemoryBlock blob;
    // Read before the clipboard is locked or touched, so a failure leaves its old contents in
    // place.
    if (! processor.getSlotStateBlob (slot, blob))
        return false;

    // Clipboard lock first, then the processor's (its functions lock themselves).
    const juce::ScopedLock sl (clipboard.getLock());
    StateClipboard::Contents c;
    c.stateBlob = std::move (blob);
    c.presetKey = processor.getSlotPresetKey (slot);
    if (c.presetKey.isEmpty())
        c.presetKey = PresetUiTexts::defaultKey;
    c.dirty = processor.isSlotDirty (slot);
    c.hasBaseline = processor.hasSlotBaseline (slot);
    processor.getSlotBaselineValues (slot, c.baseline);
    // store() takes the lock held here a second time, which works because juce::CriticalSection is
    // re-entrant.
    clipboard.store (std::move (c));
    return true;
}

bool canPaste (BrashivoreAudioProcessor& processor, const StateClipboard& clipboard)
{
    const auto blob = clipboard.copyStateBlob();
    return processor.isValidStateBlob (blob.getData(), blob.getSize());
}

bool pasteState (BrashivoreAudioProcessor& processor, int slot, const StateClipboard& clipboard)
{
    // A copy, so that no processor lock is ever taken under the clipboard's.
    const auto c = clipboard.copy();
    // The || stops at the first failure, so an invalid blob never reaches restoreSlotFromBlob, and
    // the key and baseline are not set.
    if (! processor.isValidStateBlob (c.stateBlob.getData(), c.stateBlob.getSize())
        || ! processor.restoreSlotFromBlob (slot, c.stateBlob))
        return false;

    const auto key = c.presetKey.isNotEmpty() ? c.presetKey : juce::String (PresetUiTexts::defaultKey);
    processor.setSlotPresetAndBaseline (slot, key, c.dirty, c.hasBaseline, c.baseline);
    return true;
}

bool resetToDefault (BrashivoreAudioProcessor& processor, int slot)
{
    return processor.resetSlotToDefaultPreset (slot);
}
} // namespace SlotMenuActions
