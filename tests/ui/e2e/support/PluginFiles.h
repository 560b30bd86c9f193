#pragma once

// Reading what the plug-in leaves for the host and the user: the values in a
// slot's snapshot inside the saved state, the values of a preset file, and the
// per-user folders (preset root, size settings) under the test's private
// config folder.
#include <juce_core/juce_core.h>

namespace e2e
{
// Parameter ID -> value in the parameter's own units, from a "BRASHIVOREParams"
// tree (a preset file's text or a slot snapshot); empty when unreadable.
juce::StringPairArray parameterValues (const juce::XmlElement& tree);
juce::StringPairArray presetFileValues (const juce::String& xmlText);

// The snapshot of slot 0 (A) or 1 (B) inside a "BrashivoreState" tree.
juce::StringPairArray slotValues (const juce::XmlElement& state, int slot);

// $XDG_CONFIG_HOME/Tobrek (the test programs point XDG_CONFIG_HOME at a private folder).
juce::File makerFolder();
juce::File presetRoot();
juce::File userPresetFolder();
juce::File sizeSettingsFile();

// The factory presets' display names, in the order the browser lists them
// ("Default" first, then natural order without case).
juce::StringArray factoryPresetNamesInBrowserOrder();
} // namespace e2e
