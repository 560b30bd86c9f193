/*
 * Passes each dialog request on to the editor's dialog framework with the stored parent. parent is
 * a plain reference, so it has to outlive this object. Callbacks are moved on and no copy is kept
 * here.
 */
#include "ui/presets/TobDialogPresets.h"

#include "ui/dialogs/DialogFactory.h"

void TobDialogPresets::showConfirm (const juce::String& title, const juce::String& message,
                                    const juce::String& confirmText, const juce::String& cancelText,
                                    std::function<void (int)> callback)
{
    TobDialog::Factory::showConfirm (&parent, title, message, confirmText, cancelText, std::move (callback));
}

void TobDialogPresets::showPresetName (const juce::String& title, const juce::String& message,
                                       const juce::String& initialName,
                                       std::function<void (int, const juce::String&)> callback)
{
    TobDialog::showPresetNameDialog (&parent, title, message, initialName, std::move (callback));
}
