#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The dialogs the preset flows open, as the editor's dialog framework offers
// them (TobDialogPresets forwards to it; tests record the calls). Results come
// later, on the message thread, at most once: 1 confirm, 0 cancel.
class PresetDialogs
{
public:
    virtual ~PresetDialogs() = default;

    // An empty cancel text makes a one-button dialog.
    virtual void showConfirm (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                              const juce::String& cancelText, std::function<void (int)> callback) = 0;

    // The preset-name dialog: the callback receives the code and the entered text.
    virtual void showPresetName (const juce::String& title, const juce::String& message, const juce::String& initialName,
                                 std::function<void (int, const juce::String&)> callback) = 0;
};
