// The editor's entry points into the preset bar, the preset browser, the A/B
// slot menu and the dialog layers. Until the preset browser (ui/presets) and
// the dialogs (ui/dialogs) are in, each does the least the editor itself
// needs: the preset bar shows the active slot's preset, a preset loads into
// the active slot, and menus and dialogs are never open.
#include "ui/editor/BrashivoreAudioProcessorEditor.h"

#include "state/PresetManager.h"
#include "ui/presets/PresetList.h"

namespace
{
// The name a preset key shows: its last segment ("Default" for none).
juce::String presetNameOf (const juce::String& key)
{
    auto name = key.trim().fromLastOccurrenceOf ("/", false, false);
    return name.isNotEmpty() ? name : juce::String ("Default");
}
} // namespace

juce::String BrashivoreAudioProcessorEditor::getActiveSlotPresetKey() const
{
    return processor.isStateA() ? presetKeyA : presetKeyB;
}

void BrashivoreAudioProcessorEditor::rebuildPresetList()
{
    presetListValid = true;
}

void BrashivoreAudioProcessorEditor::updatePresetNameDisplay()
{
    const int slot = processor.isStateA() ? 0 : 1;
    auto text = presetNameOf (getActiveSlotPresetKey());
    if (processor.isSlotDirty (slot))
        text << " *";
    const auto label = " " + text + " ";
    if (label != presetDisplay.getButtonText())
    {
        presetDisplay.setLabelText (label);
        presetDisplay.repaint();
    }
}

void BrashivoreAudioProcessorEditor::loadPresetByName (const juce::String& key)
{
    if (presetManager == nullptr || loadingPreset.load())
        return;

    // While it is set the parameter listener lets only "Oversampling" through.
    loadingPreset.store (true);
    const bool loaded = processor.loadPresetIntoActiveSlot (key);
    loadingPreset.store (false);
    if (! loaded)
        return;

    const int slot = processor.isStateA() ? 0 : 1;
    const auto keys = processor.getSlotPresetKeys();
    presetKeyA = keys[0];
    presetKeyB = keys[1];
    extractSlotParamValues (slot);
    raise (presetNameDirty);
    updateStereoModeButton();
    showMsMode();
    showLimiterMode (truncatedValue (ParamIds::idxSafeLimiterMode));
    restackOverlays();
    processor.updateHostDisplay();
}

void BrashivoreAudioProcessorEditor::togglePresetCallout() {}
void BrashivoreAudioProcessorEditor::dismissPresetCallout() { presetCalloutRef = nullptr; }
void BrashivoreAudioProcessorEditor::showPresetCalloutMenu() {}
void BrashivoreAudioProcessorEditor::showStateContextMenuForSlot (int, BarButton&) {}
void BrashivoreAudioProcessorEditor::dismissStateContextMenu() { stateMenuRef = nullptr; }

void BrashivoreAudioProcessorEditor::refreshSlotPresetInfo (int slot)
{
    const auto keys = processor.getSlotPresetKeys();
    (slot > 0 ? presetKeyB : presetKeyA) = keys[slot > 0 ? 1 : 0];
    extractSlotParamValues (slot);
    raise (presetNameDirty);
}

void BrashivoreAudioProcessorEditor::flashSlotOverlay (int) {}
void BrashivoreAudioProcessorEditor::releaseMenuHoverLocks() {}

void BrashivoreAudioProcessorEditor::pushModalLayer (std::unique_ptr<TobDialog::EmbeddedDialogHost>&) {}
void BrashivoreAudioProcessorEditor::removeModalLayer (TobDialog::EmbeddedDialogHost*) {}
int BrashivoreAudioProcessorEditor::getModalCount() const noexcept { return modalCount.load(); }
juce::Component* BrashivoreAudioProcessorEditor::getTopModalLayer() const noexcept { return topModalLayer.get(); }
bool BrashivoreAudioProcessorEditor::isDialogOpen() const noexcept { return getModalCount() > 0 && getTopModalLayer() != nullptr; }

//==============================================================================
// "<", ">" and the slot actions, shared by the buttons and the shortcut keys.
void BrashivoreAudioProcessorEditor::showPreviousPreset()
{
    if (presetManager == nullptr)
        return;
    const auto list = buildPresetList (presetManager->listPresetKeys());
    if (const int index = presetStepIndex (list, getActiveSlotPresetKey(), -1); index >= 0)
        loadPresetByName (list[(size_t) index].key);
}

void BrashivoreAudioProcessorEditor::showNextPreset()
{
    if (presetManager == nullptr)
        return;
    const auto list = buildPresetList (presetManager->listPresetKeys());
    if (const int index = presetStepIndex (list, getActiveSlotPresetKey(), 1); index >= 0)
        loadPresetByName (list[(size_t) index].key);
}

void BrashivoreAudioProcessorEditor::selectSlot (int slot)
{
    // The parameter changes of the switch are not the user's edits.
    ++slotSwitchDepth;
    if (slot > 0)
        processor.selectSlotB();
    else
        processor.selectSlotA();

    const bool a = processor.isStateA();
    for (auto [button, selected] : { std::pair { &slotAButton, a }, std::pair { &slotBButton, ! a } })
    {
        if (button->selected != selected)
        {
            button->selected = selected;
            button->repaint();
        }
        button->restartFade();
    }
    refreshSlotValueCache (a ? 0 : 1);
    raise (presetNameDirty);
    --slotSwitchDepth;
}

void BrashivoreAudioProcessorEditor::copyActiveSlotToOther()
{
    ++slotSwitchDepth;
    const int from = processor.isStateA() ? 0 : 1;
    const int to = 1 - from;
    if (processor.copySlot (from, to))
    {
        refreshSlotPresetInfo (to);
        flashSlotOverlay (to);
    }
    --slotSwitchDepth;
}
