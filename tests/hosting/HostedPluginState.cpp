/*
 * Peels the host's wrapping off a saved state, through XML for VST3 and a text search for LV2,
 * down to one base64 block that both routes then parse and check alike.
 */
#include "HostedPluginState.h"

std::unique_ptr<juce::XmlElement> readHostedPluginState (juce::AudioPluginInstance& plugin, HostedPlugin::Format format)
{
    juce::MemoryBlock saved, block;
    plugin.getStateInformation (saved);

    if (format == HostedPlugin::Format::vst3)
    {
        const auto host = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        const auto* component = host != nullptr ? host->getChildByName ("IComponent") : nullptr;
        if (component == nullptr || ! block.fromBase64Encoding (component->getAllSubText().trim()))
            return nullptr;
    }
    else
    {
        const auto text = saved.toString();
        // The key includes the opening quote, so the value starts right after it and runs to the
        // next quote.
        const juce::String key (":StateString> \"");
        const auto start = text.indexOf (key);
        if (start < 0)
            return nullptr;
        const auto from = start + key.length();
        if (! block.fromBase64Encoding (text.substring (from, text.indexOfChar (from, '"'))))
            return nullptr;
    }

    auto root = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    // Valid base64 may still hold some other tree, so the root tag decides.
    return root != nullptr && root->getTagName().equalsIgnoreCase ("BrashivoreState") ? std::move (root) : nullptr;
}
