#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class BrashivoreAudioProcessor;
class BarButton;
class EphemeralOverlay;
class PresetDialogs;

// What the preset bar, the browser, the save and delete flows and the A/B
// slot menu need from the editor: its processor and a few of its components,
// and the editor functions they call back. Every pointer but the two mode
// buttons is required; callbacks may be left empty. Message thread only.
struct PresetUiContext
{
    BrashivoreAudioProcessor* processor = nullptr;

    // Parent of the call-out boxes (the editor).
    juce::Component* editor = nullptr;

    // The preset bar: "<", the preset display and ">".
    BarButton* prevPresetButton = nullptr;
    BarButton* presetDisplay = nullptr;
    BarButton* nextPresetButton = nullptr;
    // The slot buttons "A" and "B".
    BarButton* slotAButton = nullptr;
    BarButton* slotBButton = nullptr;
    // Relabelled after a preset load when given ("M/S: PRE"/"M/S: POST"; "OFF"/"SAFE"/"AGGRO").
    BarButton* msButton = nullptr;
    BarButton* limiterModeButton = nullptr;

    EphemeralOverlay* presetLoadFlash = nullptr;
    EphemeralOverlay* slotFlash = nullptr;

    // Where confirmations, failures and the name prompt appear. When null,
    // PresetUi shows them through the editor's dialog framework.
    PresetDialogs* dialogs = nullptr;

    // True from the start of the editor's destructor.
    std::function<bool()> isBeingDestroyed;
    // Puts overlays and dialogs in their stacking order.
    std::function<void()> restackOverlays;
    // Marks the preset bar for a redraw by the editor's poller (presetNameDirty and the poller's pending flag).
    std::function<void()> raisePresetNameDirty;
    // Refreshes the editor's value cache of a slot (extractSlotParamValues).
    std::function<void (int slot)> refreshSlotValues;
    // The stereo-mode button after a preset load.
    std::function<void()> updateStereoModeButton;
    // The millisecond counter; tests move their own.
    std::function<juce::uint32()> clock;

    bool isComplete() const noexcept
    {
        return processor != nullptr && editor != nullptr && prevPresetButton != nullptr && presetDisplay != nullptr
               && nextPresetButton != nullptr && slotAButton != nullptr && slotBButton != nullptr
               && presetLoadFlash != nullptr && slotFlash != nullptr;
    }

    bool destroying() const { return isBeingDestroyed && isBeingDestroyed(); }
    juce::uint32 now() const { return clock ? clock() : juce::Time::getMillisecondCounter(); }
    void restack() const
    {
        if (restackOverlays)
            restackOverlays();
    }
    void presetNameDirty() const
    {
        if (raisePresetNameDirty)
            raisePresetNameDirty();
    }
    void slotValuesChanged (int slot) const
    {
        if (refreshSlotValues)
            refreshSlotValues (slot);
    }
};
