#pragma once

#include "ui/presets/PresetUiContext.h"

#include <functional>

class PresetBarController;
class PresetDialogs;

// The browser's "Save Preset" and "Delete Current Preset": the dialogs
// around PresetSaveFlow and PresetDeleteFlow, then the list rebuilt and the
// new (or default) preset loaded. Every step after a dialog holds a weak
// reference and does nothing once this object is gone. Message thread.
class PresetFileFlows
{
public:
    PresetFileFlows (const PresetUiContext& context, PresetBarController& bar, PresetDialogs& dialogs);
    ~PresetFileFlows();

    // Asks for a name (posted, so the browser's close comes first), then saves.
    void doSavePreset();
    // The name dialog's result.
    void onPresetNameEntered (int result, const juce::String& text);
    // Saves under a name now; a failure shows its dialog.
    void saveUserPreset (const juce::String& name);

    // Asks before deleting the active slot's user preset; refuses factory presets and an empty key.
    void confirmAndDeleteCurrent();
    // The confirmation's result for the preset it named.
    void onDeleteConfirmed (int result, const juce::String& key);

    // Closes the A/B menu before a flow starts.
    std::function<void()> closeOtherMenus;

private:
    void post (std::function<void (PresetFileFlows&)> step);
    void repaintEditor();

    PresetUiContext ctx;
    PresetBarController& bar;
    PresetDialogs& dialogs;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetFileFlows)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetFileFlows)
};
