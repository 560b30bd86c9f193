// The editor's entry points into the preset bar, the preset browser, the A/B
// slot menu and the dialog layers. The preset side is one PresetUi built from
// the editor's own controls; the dialogs are hosts on the editor's
// ModalLayerStack. The editor keeps no copies of its own of what they own.
#include "ui/editor/BrashivoreAudioProcessorEditor.h"

#include "ui/presets/PresetBarController.h"
#include "ui/presets/PresetBrowserController.h"
#include "ui/presets/PresetUi.h"
#include "ui/presets/SlotMenuController.h"

// Connects the editor to its preset side and then forwards to it. The forwarding methods test
// presetUi first, so before this method has run, and after the destructor has reset the pointer,
// they do nothing or return false or an empty text. Loading, stepping, saving, deleting, copying
// and opening the slot menu also stop once destroying is set, while closing and asking still work
// then. Copying and switching slots raise slotSwitchDepth, which parameterChanged reads to tell
// their traffic from the user's edits.
void BrashivoreAudioProcessorEditor::buildPresetUi()
{
    // The context holds plain pointers to the editor's members and lambdas that capture this, so
    // PresetUi must not outlive the editor's controls. The destructor resets it explicitly for
    // that reason.
    PresetUiContext ctx;
    ctx.processor = &processor;
    ctx.editor = this;
    ctx.prevPresetButton = &prevPresetButton;
    ctx.presetDisplay = &presetDisplay;
    ctx.nextPresetButton = &nextPresetButton;
    ctx.slotAButton = &slotAButton;
    ctx.slotBButton = &slotBButton;
    ctx.msButton = &msButton;
    ctx.limiterModeButton = &limiterModeButton;
    ctx.presetLoadFlash = &presetLoadFlash;
    ctx.slotFlash = &slotFlash;
    // No dialogs of its own: its messages go through this editor's layer stack.
    ctx.isBeingDestroyed = [this] { return destroying.load(); };
    ctx.restackOverlays = [this] { restackOverlays(); };
    // This only raises a flag for the poller; the name is redrawn in a later update, not inside
    // the call.
    ctx.raisePresetNameDirty = [this] { raisePresetNameDirty(); };
    ctx.refreshSlotValues = [this] (int slot) { extractSlotParamValues (slot); };
    ctx.updateStereoModeButton = [this] { updateStereoModeButton(); };
    presetUi = std::make_unique<PresetUi> (ctx);
}

bool BrashivoreAudioProcessorEditor::isLoadingPreset() const noexcept
{
    // parameterChanged calls this from any thread, the audio thread included, so it must stay
    // cheap. presetUi may only be replaced or reset while no parameter listener is registered.
    return presetUi != nullptr && presetUi->isLoadingPreset();
}

juce::String BrashivoreAudioProcessorEditor::getSlotPresetKeyCopy (int slot) const
{
    // Slot 0 is A and slot 1 is B, as getActiveSlotPresetKey() passes them. An empty key is also
    // the answer when there is no preset side.
    return presetUi != nullptr ? presetUi->getPresetKey (slot) : juce::String();
}

juce::String BrashivoreAudioProcessorEditor::getActiveSlotPresetKey() const
{
    return getSlotPresetKeyCopy (processor.isStateA() ? 0 : 1);
}

//==============================================================================
// Preset list and bar.
void BrashivoreAudioProcessorEditor::rebuildPresetList()
{
    if (presetUi != nullptr)
        presetUi->rebuildPresetList();
}

void BrashivoreAudioProcessorEditor::updatePresetNameDisplay()
{
    if (presetUi != nullptr)
        presetUi->updatePresetNameDisplay();
}

void BrashivoreAudioProcessorEditor::loadPresetByName (const juce::String& key)
{
    // Loading changes parameters, so it must not start once teardown has begun.
    if (presetUi != nullptr && ! destroying.load())
        presetUi->loadPresetByName (key);
}

void BrashivoreAudioProcessorEditor::showPreviousPreset()
{
    if (presetUi != nullptr && ! destroying.load())
        presetUi->showPreviousPreset();
}

void BrashivoreAudioProcessorEditor::showNextPreset()
{
    if (presetUi != nullptr && ! destroying.load())
        presetUi->showNextPreset();
}

//==============================================================================
// Browser.
void BrashivoreAudioProcessorEditor::togglePresetCallout()
{
    if (presetUi != nullptr)
        presetUi->togglePresetCallout();
}

void BrashivoreAudioProcessorEditor::showPresetCalloutMenu()
{
    if (presetUi != nullptr)
        presetUi->showPresetCalloutMenu();
}

void BrashivoreAudioProcessorEditor::dismissPresetCallout()
{
    // There is no test of destroying here, as closing has to remain possible during teardown.
    // timerCallback also uses this when the processor's state counter has moved, because an open
    // list would then show old content.
    if (presetUi != nullptr)
        presetUi->dismissPresetCallout();
}

void BrashivoreAudioProcessorEditor::releaseMenuHoverLocks()
{
    if (presetUi != nullptr)
        presetUi->releaseMenuHoverLocks();
}

bool BrashivoreAudioProcessorEditor::isPresetCalloutOpen() const
{
    // False also covers the time without a preset side, so callers need no null check of their
    // own.
    return presetUi != nullptr && presetUi->isPresetCalloutOpen();
}

//==============================================================================
// Save and delete.
void BrashivoreAudioProcessorEditor::doSavePreset()
{
    if (presetUi != nullptr && ! destroying.load())
        presetUi->doSavePreset();
}

void BrashivoreAudioProcessorEditor::confirmAndDeleteCurrent()
{
    if (presetUi != nullptr && ! destroying.load())
        presetUi->confirmAndDeleteCurrent();
}

//==============================================================================
// A/B slot menu.
void BrashivoreAudioProcessorEditor::showStateContextMenuForSlot (int slot, BarButton& anchor)
{
    if (presetUi != nullptr && ! destroying.load())
        presetUi->showStateContextMenuForSlot (slot, anchor);
}

void BrashivoreAudioProcessorEditor::dismissStateContextMenu()
{
    // The destructor calls this after it has set destroying, so adding that test here would leave
    // the menu open.
    if (presetUi != nullptr)
        presetUi->dismissStateContextMenu();
}

bool BrashivoreAudioProcessorEditor::isStateMenuOpen() const
{
    return presetUi != nullptr && presetUi->getSlotMenu().isOpen();
}

void BrashivoreAudioProcessorEditor::refreshSlotPresetInfo (int slot)
{
    if (presetUi != nullptr)
        presetUi->refreshSlotPresetInfo (slot);
}

void BrashivoreAudioProcessorEditor::flashSlotOverlay (int slot)
{
    if (presetUi != nullptr)
        presetUi->flashSlotOverlay (slot);
}

void BrashivoreAudioProcessorEditor::copyActiveSlotToOther()
{
    // Both tests come before the counter is raised. A return between the increment and the
    // decrement would leave it above zero, and later edits would no longer be noticed as the
    // user's.
    if (presetUi == nullptr || destroying.load())
        return;
    // The copy's parameter traffic is not a user edit of the preset.
    ++slotSwitchDepth;
    // While the depth is above zero, parameterChanged still raises the flags of single controls,
    // such as the limiter mode, but not valuesChanged. It is a count and not a bool, so that
    // nested switches don't end the guard too early.
    presetUi->copyActiveSlotToOther();
    --slotSwitchDepth;
}

//==============================================================================
// Dialog layers.
void BrashivoreAudioProcessorEditor::pushModalLayer (std::unique_ptr<TobDialog::EmbeddedDialogHost>& host)
{
    modalLayerStack.pushModalLayer (host);
}

void BrashivoreAudioProcessorEditor::removeModalLayer (TobDialog::EmbeddedDialogHost* host)
{
    modalLayerStack.removeModalLayer (host);
}

//==============================================================================
// "A" and "B" and the A key.
void BrashivoreAudioProcessorEditor::selectSlot (int slot)
{
    // The parameter changes of the switch are not the user's edits.
    ++slotSwitchDepth;
    if (slot > 0)
        processor.selectSlotB();
    else
        processor.selectSlotA();

    // The processor is asked which slot is now active, so the buttons show what really happened
    // and not what was requested.
    const bool a = processor.isStateA();
    for (auto [button, selected] : { std::pair { &slotAButton, a }, std::pair { &slotBButton, ! a } })
    {
        if (button->selected != selected)
        {
            button->selected = selected;
            button->repaint();
        }
        // Runs for both buttons, even if the selection has not changed, so clicking the active
        // slot again restarts its fade too.
        button->restartFade();
    }
    // Fills the cache of the slot now active only if it is missing or empty; values already there
    // are kept.
    refreshSlotValueCache (a ? 0 : 1);
    // The guard has held back valuesChanged, which would normally lead to a new preset name, so
    // the name's flag is raised here by hand.
    raise (presetNameDirty);
    --slotSwitchDepth;
}
