#pragma once

#include <juce_core/juce_core.h>

// A typed preset name made safe as a file name: ".tob" dropped, characters
// that file systems refuse turned into blanks, blanks collapsed, trailing
// blanks and dots dropped, at most 64 characters, and never a name that
// Windows reserves for devices or one too long for a file name in UTF-8.
// Returns the clean name, or an empty string (error set) when unusable.
juce::String sanitisePresetName (const juce::String& text, juce::String& error);
