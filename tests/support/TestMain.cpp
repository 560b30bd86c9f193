// Entry point of every test program: a private config folder (tests never touch
// the user's real home), JUCE's message manager on the main thread, GoogleTest.
#include <gtest/gtest.h>
#include "support/RunTests.h"
#include <juce_events/juce_events.h>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
std::string makePrivateHome()
{
    const char* base = std::getenv ("TMPDIR");
    std::string pattern = std::string (base != nullptr && *base != 0 ? base : "/tmp") + "/brashivore-test-home-XXXXXX";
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

    return testing_support::runAllTestsWithJuce (argc, argv, home);
}
