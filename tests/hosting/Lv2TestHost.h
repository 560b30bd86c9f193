#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

// A minimal LV2 host on lilv (the copy JUCE's LV2 hosting compiles into this
// program), for what JUCE's own LV2 hosting cannot do: send the plug-in any patch
// message, and see every message the plug-in sends back. It instantiates the
// plug-in from the built bundle with the features the bundle requires, runs it on
// silence, and saves and restores its state through lilv, as jalv or Ardour do.
class Lv2TestHost
{
public:
    Lv2TestHost (const juce::File& bundleFolder, const juce::String& pluginUri, double sampleRate, int blockSize);
    ~Lv2TestHost();

    Lv2TestHost (const Lv2TestHost&) = delete;
    Lv2TestHost& operator= (const Lv2TestHost&) = delete;

    // False when the plug-in could not be found or instantiated; getError() says why.
    bool isLoaded() const noexcept;
    const juce::String& getError() const noexcept { return error; }

    // Parameter values by parameter URI, as plain values.
    using Values = std::map<juce::String, float>;

    // Messages for the next run: patch:Set for one parameter, its value an atom of
    // the given type (atom:Float, atom:Int or atom:Bool, by URI); patch:Get for
    // every parameter (no property) or for one.
    void queueSet (const juce::String& parameterUri, float value, const juce::String& valueType = floatType);
    void queueGetAll();
    void queueGet (const juce::String& parameterUri);

    static constexpr const char* floatType = "http://lv2plug.in/ns/ext/atom#Float";

    // What the plug-in sent in one or more blocks.
    struct Output
    {
        Values values;                              // patch:Set property -> value (the latest)
        std::map<juce::String, juce::String> types; // patch:Set property -> the value's atom type URI
        int stateChanged = 0;                       // state:StateChanged notices
        int mostStateChangedInOneRun = 0;

        // Adds what a later block sent.
        void add (const Output& later);
    };

    // Runs one block with the queued messages on the input port and returns what the
    // plug-in sent in that block.
    Output run();

    // The plug-in's state through its state interface, as Turtle text.
    juce::String saveState();
    bool restoreState (const juce::String& turtle);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    juce::String error;
};
