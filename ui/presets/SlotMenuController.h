#pragma once

#include "ui/presets/PresetUiContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PresetBarController;
class StateClipboard;

namespace TobDialog
{
class TobStateMenu;
}

// The A/B slot menu: opened by a right-click on "A" or "B" in a call-out box
// just above the button, faded in and out; its four actions (copy to the
// other slot, copy state, paste state, reset to default) go through
// SlotMenuActions, and a successful one flashes the slot's button. Actions
// arriving from another thread are moved to the message thread. Like the
// browser's controller, this object listens to its box and stops as soon as
// the box is hidden.
class SlotMenuController : private juce::ComponentListener
{
public:
    SlotMenuController (const PresetUiContext& context, PresetBarController& bar,
                        StateClipboard& clipboard);
    ~SlotMenuController() override;

    void showStateContextMenuForSlot (int slot, juce::Component& anchor);
    void dismissStateContextMenu();

    // The actions of the menu's entries (the C shortcut uses the first).
    void copyToOtherSlot (int slot);
    void copyState (int slot);
    void pasteState (int slot);
    void resetToDefault (int slot);

    // Two white flashes over the slot's button.
    void flashSlotOverlay (int slot);
    // The editor's copy of the slot's key, its value cache and the preset bar.
    void refreshSlotPresetInfo (int slot);

    bool isOpen() const;
    juce::CallOutBox* getCallOutBox() const { return menuBox.getComponent(); }
    TobDialog::TobStateMenu* getMenu() const;

    // Closes the preset browser before the menu opens.
    std::function<void()> closeOtherMenus;
    // Called when the menu's box has gone (the bar's hover locks are looked at again).
    std::function<void()> onMenuClosed;

private:
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    void stopWatchingBox();
    // Runs an action on the message thread, now when already there.
    void runOnMessageThread (std::function<void (SlotMenuController&)> action);

    PresetUiContext ctx;
    PresetBarController& bar;
    StateClipboard& clipboard;
    juce::Component::SafePointer<juce::CallOutBox> menuBox;
    juce::Component::SafePointer<juce::CallOutBox> watchedBox;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SlotMenuController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlotMenuController)
};
