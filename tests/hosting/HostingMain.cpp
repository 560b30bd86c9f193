// Entry point of the hosting tests. The loaded plug-in writes preset folders into
// the user's config folder, so HOME, XDG_CONFIG_HOME and TMPDIR point into a private
// temp folder before JUCE or the plug-in starts. JUCE's message manager then runs on
// this thread, which is also the thread the plug-ins are created and driven on.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string makePrivateHome()
{
    const char* base = std::getenv ("TMPDIR");
    std::string pattern = std::string (base != nullptr && *base != 0 ? base : "/tmp") + "/brashivore-hosting-home-XXXXXX";
    if (::mkdtemp (pattern.data()) == nullptr)
        return {};
    return pattern;
}
} // namespace

int main (int argc, char** argv)
{
    const auto home = makePrivateHome();
    if (home.empty())
        return 2;
    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);

    // JUCE's LV2 hosting unpacks the LV2 specification bundles into the temp folder;
    // keep them in the private folder too, so they go with it.
    const auto temp = home + "/tmp";
    if (::mkdir (temp.c_str(), 0700) != 0)
        return 2;
    setenv ("TMPDIR", temp.c_str(), 1);

    ::testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    juce::File (home).deleteRecursively();
    return result;
}
