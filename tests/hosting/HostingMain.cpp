// Entry point of the hosting tests. The loaded plug-in writes preset folders into
// the user's config folder, so HOME, XDG_CONFIG_HOME and TMPDIR point into a private
// temp folder before JUCE or the plug-in starts. JUCE's message manager then runs on
// this thread, which is also the thread the plug-ins are created and driven on.
//
// Started with PresetInstallWorker::workerFlag, the program is a second host process
// for one test: it keeps the config folder it inherits, so that it shares it with
// the test that started it.
#include "PresetInstallWorker.h"

#include <gtest/gtest.h>
#include "../support/RunTests.h"
#include <juce_events/juce_events.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string makeTempFolder (const char* name)
{
    const char* base = std::getenv ("TMPDIR");
    std::string pattern = std::string (base != nullptr && *base != 0 ? base : "/tmp") + "/" + name + "-XXXXXX";
    if (::mkdtemp (pattern.data()) == nullptr)
        return {};
    return pattern;
}

constexpr const char* privateHomeVariable = "BRASHIVORE_HOSTING_PRIVATE_HOME";

int runWorker (int argc, char** argv)
{
    // A worker only ever runs inside the private home a test program made, never in a
    // user's real one.
    const char* home = std::getenv ("HOME");
    const char* privateHome = std::getenv (privateHomeVariable);
    if (home == nullptr || privateHome == nullptr || std::strcmp (home, privateHome) != 0)
        return 2;

    // Only the temp folder is the worker's own: JUCE's LV2 hosting unpacks files there.
    const auto temp = makeTempFolder ("brashivore-worker-tmp");
    if (temp.empty())
        return 2;
    setenv ("TMPDIR", temp.c_str(), 1);

    juce::StringArray arguments;
    for (int i = 2; i < argc; ++i)
        arguments.add (argv[i]);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = PresetInstallWorker::run (arguments);
    }
    juce::File (temp).deleteRecursively();
    return result;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc > 1 && std::strcmp (argv[1], PresetInstallWorker::workerFlag) == 0)
        return runWorker (argc, argv);

    const auto home = makeTempFolder ("brashivore-hosting-home");
    if (home.empty())
        return 2;
    setenv ("HOME", home.c_str(), 1);
    setenv (privateHomeVariable, home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);

    // JUCE's LV2 hosting unpacks LV2's vocabulary bundles into the temp folder;
    // keep them in the private folder too, so they go with it.
    const auto temp = home + "/tmp";
    if (::mkdir (temp.c_str(), 0700) != 0)
        return 2;
    setenv ("TMPDIR", temp.c_str(), 1);

    return testing_support::runAllTestsWithJuce (argc, argv, home);
}
