#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Reads the parameters an LV2 bundle declares for a plug-in, the way an LV2 host
// does: with lilv (the copy JUCE's LV2 hosting compiles into this program), from the
// bundle's manifest and the data files it points to.
class Lv2BundleReader
{
public:
    struct ScalePoint
    {
        juce::String label;
        float value = 0.0f;
    };

    struct Parameter
    {
        juce::String uri, label;
        juce::String range; // the rdfs:range URI: atom:Float, atom:Int, atom:Bool...
        float minimum = 0.0f, maximum = 0.0f, defaultValue = 0.0f;
        bool enumeration = false, toggled = false;
        std::vector<ScalePoint> scalePoints; // in the order lilv lists them
    };

    // The lv2:Parameter resources the plug-in lists as patch:writable. Empty, with
    // `error` set, when the bundle or the plug-in cannot be read.
    static std::vector<Parameter> readParameters (const juce::File& bundleFolder, const juce::String& pluginUri,
                                                  juce::String& error);
};
