/*
 * Builds the preset bar, the browser, the file flows and the slot menu, wires them together and
 * forwards the editor's calls to them. The bar comes first because the other three are constructed
 * with it. Callbacks set in the constructor let a load or the slot menu close the browser, and the
 * browser or a file flow close the slot menu. Destruction closes both popups while the four parts
 * still exist, then releases them in reverse order.
 */
#include "ui/presets/PresetUi.h"

#include "engine/BrashivoreAudioProcessor.h"
#include "ui/presets/PresetBarController.h"
#include "ui/presets/PresetBrowserController.h"
#include "ui/presets/PresetDialogs.h"
#include "ui/presets/PresetFileFlows.h"
#include "ui/presets/SlotMenuController.h"
#include "ui/presets/StateClipboard.h"
#include "ui/presets/TobDialogPresets.h"

PresetUi::PresetUi (const PresetUiContext& context, StateClipboard* clipboard) : ctx (context)
{
    jassert (ctx.isComplete());
    if (ctx.dialogs == nullptr)
    {
        ownDialogs = std::make_unique<TobDialogPresets> (*ctx.editor);
        // Stored in this object's own context before the parts are built, since they are
        // constructed from it.
        ctx.dialogs = ownDialogs.get();
    }
    auto& dialogs = *ctx.dialogs;

    bar = std::make_unique<PresetBarController> (ctx, dialogs);
    browser = std::make_unique<PresetBrowserController> (ctx, *bar);
    fileFlows = std::make_unique<PresetFileFlows> (ctx, *bar, dialogs);
    slotMenu = std::make_unique<SlotMenuController> (ctx, *bar, clipboard != nullptr ? *clipboard : StateClipboard::getInstance());

    // Each part reaches the others only through these, all owned here.
    bar->beforeLoad = [this] {
        if (browser->isOpen())
            browser->dismissPresetCallout();
    };
    browser->onSave = [this] { fileFlows->doSavePreset(); };
    browser->onDelete = [this] { fileFlows->confirmAndDeleteCurrent(); };
    browser->closeOtherMenus = [this] { slotMenu->dismissStateContextMenu(); };
    fileFlows->closeOtherMenus = [this] { slotMenu->dismissStateContextMenu(); };
    slotMenu->closeOtherMenus = [this] {
        if (browser->isOpen())
            browser->dismissPresetCallout();
    };
    slotMenu->onMenuClosed = [this] { browser->releaseMenuHoverLocks(); };

    // Runs after the wiring, so a callback triggered from here finds the parts it needs. Without a
    // preset manager the list is left unbuilt.
    bar->copyKeysFromProcessor();
    if (ctx.processor->getPresetManager() != nullptr)
        bar->rebuildPresetList();
}

PresetUi::~PresetUi()
{
    // Must come before the resets: closing the slot menu may run onMenuClosed, which uses the
    // browser.
    closeAll();
    // The parts call each other through the callbacks above: drop them first.
    slotMenu.reset();
    fileFlows.reset();
    browser.reset();
    // The bar goes last, as the others were given references to it; ownDialogs, a member, outlives
    // all four.
    bar.reset();
}

// The forwarding methods need no null test, since the constructor creates the four parts and they
// last until the destructor.
void PresetUi::rebuildPresetList() { bar->rebuildPresetList(); }
void PresetUi::updatePresetNameDisplay() { bar->updatePresetNameDisplay(); }
bool PresetUi::loadPresetByName (const juce::String& key) { return bar->loadPresetByName (key); }
void PresetUi::showPreviousPreset() { bar->stepPreset (-1); }
void PresetUi::showNextPreset() { bar->stepPreset (1); }
bool PresetUi::isPresetListValid() const { return bar->isPresetListValid(); }
bool PresetUi::isLoadingPreset() const noexcept { return bar->isLoadingPreset(); }
const juce::String& PresetUi::getPresetKey (int slot) const { return bar->getKeyCopy (slot); }
void PresetUi::copyPresetKeysFromProcessor() { bar->copyKeysFromProcessor(); }

void PresetUi::togglePresetCallout() { browser->togglePresetCallout(); }
void PresetUi::showPresetCalloutMenu() { browser->showPresetCalloutMenu(); }
void PresetUi::dismissPresetCallout() { browser->dismissPresetCallout(); }
void PresetUi::refreshPresetBarHover() { browser->refreshPresetBarHover(); }
void PresetUi::releaseMenuHoverLocks() { browser->releaseMenuHoverLocks(); }
bool PresetUi::isPresetCalloutOpen() const { return browser->isOpen(); }

void PresetUi::doSavePreset() { fileFlows->doSavePreset(); }
void PresetUi::confirmAndDeleteCurrent() { fileFlows->confirmAndDeleteCurrent(); }

void PresetUi::showStateContextMenuForSlot (int slot, juce::Component& anchor)
{
    slotMenu->showStateContextMenuForSlot (slot, anchor);
}
void PresetUi::dismissStateContextMenu() { slotMenu->dismissStateContextMenu(); }
void PresetUi::refreshSlotPresetInfo (int slot) { slotMenu->refreshSlotPresetInfo (slot); }
void PresetUi::flashSlotOverlay (int slot) { slotMenu->flashSlotOverlay (slot); }
// The source slot is read from the bar at the time of the call.
void PresetUi::copyActiveSlotToOther() { slotMenu->copyToOtherSlot (bar->activeSlot()); }

void PresetUi::closeAll()
{
    // The destructor calls this even if the editor has done so already, so it may run twice; the
    // browser is told to close only while open.
    if (slotMenu != nullptr)
        slotMenu->dismissStateContextMenu();
    if (browser != nullptr && browser->isOpen())
        browser->dismissPresetCallout();
}
