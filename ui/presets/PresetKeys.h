#pragma once

#include <juce_core/juce_core.h>

// How the editor reads a preset key ("Factory/Default", "User/Drums/Kick").

// True for presets outside "User": the key has a folder and does not start
// with "User/" (without regard to case). Backslashes count as "/"; a key
// without a folder counts as a user preset.
bool isNonUserPresetKey (const juce::String& key);

// folder = the text before the first "/", name = the text after the last "/".
// False (outputs to be ignored) when the key has no "/", starts or ends with
// one, or either part is empty.
bool splitPresetKey (const juce::String& key, juce::String& folder, juce::String& name);

// The name part of a key, or the key itself when it has no folder part.
juce::String presetNameOfKey (const juce::String& key);
