#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// The built plug-in loaded through one of JUCE's hosting formats, the way a host
// would find and open it. Owns the format object as well, since the LV2 format's
// plug-in world must outlive the instance.
class HostedPlugin
{
public:
    enum class Format
    {
        vst3,
        lv2
    };

    // The plug-in starts work on its own message thread when it is first prepared,
    // which JUCE's LV2 wrapper does on creation. Hosts often let it finish, and most
    // tests do too (waitForStartUp), so that only the test aimed at deleting an
    // instance during that work meets the race.
    enum class StartUp
    {
        waitForStartUp,
        dontWait
    };

    HostedPlugin (Format format, double sampleRate, int blockSize, StartUp startUp = StartUp::waitForStartUp);
    ~HostedPlugin();

    HostedPlugin (const HostedPlugin&) = delete;
    HostedPlugin& operator= (const HostedPlugin&) = delete;

    // Null when loading failed; getError() then says why.
    juce::AudioPluginInstance* get() const noexcept { return instance.get(); }
    juce::AudioPluginInstance* operator->() const noexcept { return instance.get(); }
    const juce::String& getError() const noexcept { return error; }
    const juce::PluginDescription& getDescription() const noexcept { return description; }

    // Every host parameter except the one the wrapper adds for the host's own bypass
    // (VST3's wrapper bypass, LV2's enable port). Both wrappers name theirs "Bypass",
    // like the plug-in's own, so it is told apart by identity, not by name.
    juce::Array<juce::AudioProcessorParameter*> getPluginParameters() const;

    // The plug-in parameter with this host name, or null.
    juce::AudioProcessorParameter* findParameter (const juce::String& hostName) const;

    // The plug-in parameter with this plug-in parameter ID (e.g. "ClipMode"), or null.
    // Each format derives the host's identity from the ID its own way.
    juce::AudioProcessorParameter* findParameterById (const juce::String& pluginId) const;

    Format getFormat() const noexcept { return format; }

    static juce::String formatName (Format format);

    // Runs fn on the message thread and waits for it (at once when called there). The
    // message thread must be running its loop meanwhile. Creation (JUCE's hosting hands
    // it over itself), discovery and deletion happen there, wherever the object is used.
    static void runOnMessageThread (const std::function<void()>& fn);

private:
    Format format;
    std::unique_ptr<juce::AudioPluginFormat> pluginFormat;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String error;
};
