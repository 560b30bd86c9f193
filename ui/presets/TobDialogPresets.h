#pragma once

#include "ui/presets/PresetDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The preset flows' dialogs as the editor's dialog framework shows them, over
// the given parent (the editor, a TobDialog::DialogParent). A parent that is
// not a dialog parent shows nothing and calls nothing back.
class TobDialogPresets : public PresetDialogs
{
public:
    explicit TobDialogPresets (juce::Component& dialogParent) : parent (dialogParent) {}

    void showConfirm (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                      const juce::String& cancelText, std::function<void (int)> callback) override;

    void showPresetName (const juce::String& title, const juce::String& message, const juce::String& initialName,
                         std::function<void (int, const juce::String&)> callback) override;

private:
    juce::Component& parent;

    JUCE_DECLARE_NON_COPYABLE (TobDialogPresets)
};
