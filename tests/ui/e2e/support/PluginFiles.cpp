/*
 * Decodes saved parameter values and works out where the plug-in's per-user files lie. Preset text
 * and slot snapshots take different ways to an XML tree, then share one reader for its PARAM
 * children. The folder functions only build paths, each on top of the one before, and create
 * nothing.
 */
#include "PluginFiles.h"

#include "state/FactoryPresets.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace e2e
{
juce::StringPairArray parameterValues (const juce::XmlElement& tree)
{
    juce::StringPairArray values;
    // A repeated id keeps the last value, since set() replaces an existing key.
    for (auto* param : tree.getChildWithTagNameIterator ("PARAM"))
        values.set (param->getStringAttribute ("id"), param->getStringAttribute ("value"));
    return values;
}

juce::StringPairArray presetFileValues (const juce::String& xmlText)
{
    const auto xml = juce::parseXML (xmlText);
    return xml != nullptr ? parameterValues (*xml) : juce::StringPairArray();
}

juce::StringPairArray slotValues (const juce::XmlElement& state, int slot)
{
    // Any slot other than 0 reads STATE_B.
    const auto* child = state.getChildByName (slot == 0 ? "STATE_A" : "STATE_B");
    juce::MemoryBlock snapshot;
    if (child == nullptr || ! snapshot.fromBase64Encoding (child->getAllSubText().trim()))
        return {};
    const auto tree = juce::AudioProcessor::getXmlFromBinary (snapshot.getData(), (int) snapshot.getSize());
    return tree != nullptr ? parameterValues (*tree) : juce::StringPairArray();
}

juce::File makerFolder()
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    // A relative or unset XDG_CONFIG_HOME falls back to ~/.config.
    const auto base = xdg.startsWithChar ('/') ? juce::File (xdg) : juce::File ("~").getChildFile (".config");
    return base.getChildFile ("Tobrek");
}

juce::File presetRoot() { return makerFolder().getChildFile ("BRASHIVORE").getChildFile ("Presets"); }
juce::File userPresetFolder() { return presetRoot().getChildFile ("User"); }
juce::File sizeSettingsFile() { return makerFolder().getChildFile ("Rescale-BRASHIVORE.settings"); }

juce::StringArray factoryPresetNamesInBrowserOrder()
{
    juce::StringArray names;
    for (int i = 0; i < FactoryPresets::numPresets; ++i)
    {
        const auto name = juce::String (FactoryPresets::get (i).fileName).upToLastOccurrenceOf (".tob", false, true);
        // Held back from the sort so that it can go in front afterwards.
        if (! name.equalsIgnoreCase ("Default"))
            names.add (name);
    }
    std::sort (names.begin(), names.end(), [] (const juce::String& a, const juce::String& b) {
        // Natural order compares digit runs as numbers: "Bass 2" comes before "Bass 10".
        return a.toLowerCase().compareNatural (b.toLowerCase()) < 0;
    });
    names.insert (0, "Default");
    return names;
}
} // namespace e2e
