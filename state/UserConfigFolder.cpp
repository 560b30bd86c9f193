#include "state/UserConfigFolder.h"

juce::File tobrekUserConfigFolder()
{
#if JUCE_LINUX || JUCE_BSD
    // JUCE's userApplicationDataDirectory does not read $XDG_CONFIG_HOME on
    // Linux, so the XDG base-directory rules are followed here. A relative
    // value is invalid there and is ignored.
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto base = xdg.startsWithChar ('/') ? juce::File (xdg) : juce::File ("~").getChildFile (".config");
#elif JUCE_MAC
    // userApplicationDataDirectory is ~/Library there; per-user data belongs in
    // its Application Support folder.
    const auto base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                          .getChildFile ("Application Support");
#else
    const auto base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#endif
    return base.getChildFile ("Tobrek");
}
