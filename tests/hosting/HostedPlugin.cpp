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

HostedPlugin::HostedPlugin (Format formatToLoad, double sampleRate, int blockSize, StartUp startUp)
    : format (formatToLoad), pluginFormat (makeFormat (formatToLoad))
{
    juce::OwnedArray<juce::PluginDescription> found;

    // Hosts scan on their message thread: loading a VST3 module runs its entry point and
    // builds its factory, which are not safe to run from two threads at once.
    runOnMessageThread ([&] {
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
    });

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
    // Hosts delete plug-ins on their message thread, as LV2's threading rules require.
    runOnMessageThread ([this] {
        instance.reset();
        pluginFormat.reset();
    });
}

void HostedPlugin::runOnMessageThread (const std::function<void()>& fn)
{
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        fn();
        return;
    }
    juce::WaitableEvent done;
    juce::MessageManager::callAsync ([&] {
        fn();
        done.signal();
    });
    done.wait();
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

juce::AudioProcessorParameter* HostedPlugin::findParameterById (const juce::String& pluginId) const
{
    // VST3: the ID's hash with the sign bit cleared; LV2: the plug-in URI, a colon and the ID.
    const auto vst3Id = juce::String ((juce::uint32) pluginId.hashCode() & 0x7fffffffu);
    for (auto* parameter : getPluginParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
        {
            const auto id = hosted->getParameterID();
            if (format == Format::vst3 ? id == vst3Id : id.endsWith (":" + pluginId))
                return parameter;
        }
    return nullptr;
}

juce::String HostedPlugin::formatName (Format format)
{
    return format == Format::vst3 ? "VST3" : "LV2";
}
