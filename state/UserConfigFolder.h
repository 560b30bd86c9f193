#pragma once

#include <juce_core/juce_core.h>

// The maker's per-user folder that holds the presets and the small settings
// files: $XDG_CONFIG_HOME/Tobrek (else ~/.config/Tobrek) on Linux,
// ~/Library/Application Support/Tobrek on macOS, the user's application data
// folder's "Tobrek" elsewhere. It may not exist yet.
juce::File tobrekUserConfigFolder();
