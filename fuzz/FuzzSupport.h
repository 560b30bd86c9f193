#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

// Fuzzing and seed writing construct real processors, whose preset manager
// writes to the user's config folder: point HOME at a private temp folder
// first. The folder goes again when the process exits normally.
namespace FuzzSupport
{
inline std::string& privateHome()
{
    static std::string path;
    return path;
}

inline bool usePrivateHome()
{
    const char* base = std::getenv ("TMPDIR");
    std::string pattern = std::string (base != nullptr && *base != 0 ? base : "/tmp") + "/brashivore-fuzz-home-XXXXXX";
    if (::mkdtemp (pattern.data()) == nullptr)
        return false;
    privateHome() = pattern;
    setenv ("HOME", pattern.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (pattern + "/.config").c_str(), 1);
    std::atexit ([] { juce::File (privateHome()).deleteRecursively(); });
    return true;
}
} // namespace FuzzSupport
