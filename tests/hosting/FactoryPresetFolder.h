#pragma once

#include <juce_core/juce_core.h>

// The plug-in's preset folder tree as the tests' private config folder holds it:
// <XDG_CONFIG_HOME>/Tobrek/BRASHIVORE/Presets with the installed "Factory" folder.
// Compares it with the presets compiled into the plug-in (the same table the
// plug-in builds from) and can damage it the ways an interrupted or older
// installation leaves it.
class FactoryPresetFolder
{
public:
    static juce::File presetsRoot();
    static juce::File factoryFolder();
    static juce::File manifestFile();

    // Everything that is not as a complete installation leaves it: a factory preset
    // missing or not byte for byte the shipped one, a manifest that does not list
    // exactly the shipped presets, a stale entry still present, or any other file
    // (temporary files included) in the tree. `userFiles` names the relative paths
    // of files the test put under "User/" itself, which must be there unchanged.
    static juce::StringArray problems (const juce::StringPairArray& userFiles = {});

    // Starting points for an installation.
    static void removeTree();
    // Every shipped preset damaged differently (missing, truncated, edited, empty),
    // a stale preset the manifest names as shipped earlier, and user files.
    static void damage (const juce::StringPairArray& userFiles);
};
