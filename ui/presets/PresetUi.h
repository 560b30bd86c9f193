#pragma once

#include "ui/presets/PresetUiContext.h"

#include <memory>

class PresetBarController;
class PresetBrowserController;
class PresetFileFlows;
class SlotMenuController;
class PresetDialogs;
class StateClipboard;

// Everything of the preset bar, the preset browser, the save and delete
// flows and the A/B slot menu that the editor holds: one object, built from
// the editor's parts, whose methods the editor's own methods of the same
// names forward to. Message thread (dismissals repost themselves).
//
// The editor builds it once its buttons and overlays exist and destroys it
// first in its destructor (after marking itself as being destroyed), because
// closing the menus touches those buttons. It listens to its call-out boxes
// itself: the editor need not. Without a dialogs pointer in the context its
// messages go through the editor's dialog framework (the editor must then be
// a TobDialog::DialogParent).
class PresetUi
{
public:
    // clipboard: the process's StateClipboard unless given (tests).
    explicit PresetUi (const PresetUiContext& context, StateClipboard* clipboard = nullptr);
    ~PresetUi();

    // Preset list and bar.
    void rebuildPresetList();
    void updatePresetNameDisplay();
    bool loadPresetByName (const juce::String& key);
    void showPreviousPreset();
    void showNextPreset();
    bool isPresetListValid() const;
    bool isLoadingPreset() const noexcept;
    // The editor's copies of the slot keys ("presetKeyA" / "presetKeyB").
    const juce::String& getPresetKey (int slot) const;
    void copyPresetKeysFromProcessor();

    // Browser.
    void togglePresetCallout();
    void showPresetCalloutMenu();
    void dismissPresetCallout();
    void refreshPresetBarHover();
    void releaseMenuHoverLocks();
    bool isPresetCalloutOpen() const;

    // Save and delete.
    void doSavePreset();
    void confirmAndDeleteCurrent();

    // A/B slot menu.
    void showStateContextMenuForSlot (int slot, juce::Component& anchor);
    void dismissStateContextMenu();
    void refreshSlotPresetInfo (int slot);
    void flashSlotOverlay (int slot);
    // The C shortcut: the active slot into the other one.
    void copyActiveSlotToOther();

    // Closes the browser and the A/B menu (the editor's destructor).
    void closeAll();

    PresetBarController& getBar() noexcept { return *bar; }
    PresetBrowserController& getBrowser() noexcept { return *browser; }
    PresetFileFlows& getFileFlows() noexcept { return *fileFlows; }
    SlotMenuController& getSlotMenu() noexcept { return *slotMenu; }

private:
    PresetUiContext ctx;
    std::unique_ptr<PresetDialogs> ownDialogs;
    std::unique_ptr<PresetBarController> bar;
    std::unique_ptr<PresetBrowserController> browser;
    std::unique_ptr<PresetFileFlows> fileFlows;
    std::unique_ptr<SlotMenuController> slotMenu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetUi)
};
