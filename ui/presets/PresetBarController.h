#pragma once

#include "ui/presets/PresetList.h"
#include "ui/presets/PresetUiContext.h"

#include <array>
#include <atomic>
#include <functional>

class PresetDialogs;

// The preset bar: the editor's cached preset list and its copies of the two
// slot keys, the bar's text (" Name * " while the slot is modified; a name too
// long for the bar gives way to the marker), loading a preset into the active
// slot, and stepping with "<" and ">". Message thread.
class PresetBarController
{
public:
    PresetBarController (const PresetUiContext& context, PresetDialogs& dialogs);

    void rebuildPresetList();
    const PresetList& getPresetList();
    bool isPresetListValid() const noexcept { return presetListValid; }

    // The bar shows the active slot's preset name; a key whose file has gone
    // is cleared here and in the processor.
    void updatePresetNameDisplay();

    // Loads a preset (trimmed; empty means "Factory/Default") into the active
    // slot, keeping "Bypass". A failure shows "Preset not loaded" and changes
    // nothing. A load that starts while one runs is ignored. True when loaded.
    bool loadPresetByName (const juce::String& key);

    // "<" (direction -1) and ">" (+1): the neighbour of the active slot's key
    // in the list, wrapping around; nothing for an empty list.
    void stepPreset (int direction);

    // While set, the editor's parameter listener ignores everything but
    // "Oversampling" (any thread).
    bool isLoadingPreset() const noexcept { return loadingPreset.load(); }

    int activeSlot() const;
    // The editor's copy of a slot's key (0 A, 1 B) and of the active slot's.
    const juce::String& getKeyCopy (int slot) const noexcept { return keyCopies[slot > 0 ? 1 : 0]; }
    const juce::String& getActiveKeyCopy() const { return getKeyCopy (activeSlot()); }
    // Both copies from the processor, read under one lock.
    void copyKeysFromProcessor();
    // One copy from the processor.
    void copyKeyFromProcessor (int slot);

    // Called before a load (the browser closes).
    std::function<void()> beforeLoad;

    // " " + name (+ " *" while modified) + " ".
    static juce::String makeBarLabel (const juce::String& name, bool modified);

private:
    void refreshModeLabels();
    void flashPresetDisplay();

    PresetUiContext ctx;
    PresetDialogs& dialogs;
    PresetList presetList;
    bool presetListValid = false;
    std::atomic<bool> loadingPreset { false };
    std::array<juce::String, 2> keyCopies;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBarController)
};

// Shows an overlay over a component (in that component's parent) and flashes it.
void flashOverlayOver (EphemeralOverlay& overlay, juce::Component& target, juce::Colour colour, int riseMs, int fallMs,
                       float peak, int flashes);
