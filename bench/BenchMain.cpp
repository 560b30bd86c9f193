/*
 * Points HOME and XDG_CONFIG_HOME at a temporary folder, starts JUCE, then runs the registered
 * cases whose name contains the first argument, in registry order.
 */
#include "BenchRegistry.h"

#include <juce_events/juce_events.h>
#include <cstdlib>
#include <cstring>

int main (int argc, char** argv)
{
    // Keep the benchmark's preset folders out of the user's home.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("brashivore-bench-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    juce::ScopedJuceInitialiser_GUI juce;
    // strstr finds an empty string in every name, so without an argument all cases run.
    const char* filter = argc > 1 ? argv[1] : "";
    for (auto& c : bench::registry())
        if (std::strstr (c.name.c_str(), filter) != nullptr)
        {
            std::printf ("== %s\n", c.name.c_str());
            c.run();
        }
    return 0;
}
