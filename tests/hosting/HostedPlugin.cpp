#include "HostedPlugin.h"

namespace
{
constexpr int startUpWaitMs = 250;

std::unique_ptr<juce::AudioPluginFormat> makeFormat (HostedPlugin::Format format)
{
    if (format == HostedPlugin::Format::vst3)
        return std::make_unique<juce::VST3PluginFormat>();
    return std::make_unique<juce::LV2PluginFormat>();
}
} // namespace

HostedPlugin::HostedPlugin (Format format, double sampleRate, int blockSize, StartUp startUp)
    : pluginFormat (makeFormat (format))
{
    juce::OwnedArray<juce::PluginDescription> found;

    if (format == Format::vst3)
    {
        pluginFormat->findAllTypesForFile (found, BRASHIVORE_VST3_PATH);
    }
    else
    {
        // An LV2 plug-in is found by its URI among the bundles lilv has loaded, and
        // lilv only loads the folders on its search path: point that at the folder
        // holding the built bundle (this replaces the default ~/.lv2 and system paths).
        const auto bundleFolder = juce::File (BRASHIVORE_LV2_PATH).getParentDirectory();
        pluginFormat->searchPathsForPlugins (juce::FileSearchPath (bundleFolder.getFullPathName()), false, false);
        pluginFormat->findAllTypesForFile (found, BRASHIVORE_LV2_URI);
    }

    if (found.isEmpty())
    {
        error = "no plug-in found for " + formatName (format);
        return;
    }

    description = *found.getFirst();
    instance = pluginFormat->createInstanceFromDescription (description, sampleRate, blockSize, error);

    if (instance == nullptr && error.isEmpty())
        error = "the " + formatName (format) + " format could not create an instance";

    // The plug-in's start-up timer fires 1 ms after its first preparation and does its
    // work on the plug-in's own message thread; give it time to finish.
    if (instance != nullptr && format == Format::lv2 && startUp == StartUp::waitForStartUp)
        juce::Thread::sleep (startUpWaitMs);
}

HostedPlugin::~HostedPlugin()
{
    instance.reset();
    pluginFormat.reset();
}

juce::Array<juce::AudioProcessorParameter*> HostedPlugin::getPluginParameters() const
{
    juce::Array<juce::AudioProcessorParameter*> result;
    if (instance == nullptr)
        return result;

    const auto* hostBypass = instance->getBypassParameter();
    for (auto* parameter : instance->getParameters())
        if (parameter != hostBypass)
            result.add (parameter);
    return result;
}

juce::AudioProcessorParameter* HostedPlugin::findParameter (const juce::String& hostName) const
{
    for (auto* parameter : getPluginParameters())
        if (parameter->getName (1024) == hostName)
            return parameter;
    return nullptr;
}

juce::String HostedPlugin::formatName (Format format)
{
    return format == Format::vst3 ? "VST3" : "LV2";
}
