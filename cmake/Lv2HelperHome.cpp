// Runs before the LV2 helper's main(): the plug-in it loads writes into the
// user's config folder, which during a build must be a folder of the build tree.
#include <cstdlib>

namespace
{
struct BuildHome
{
    BuildHome()
    {
        setenv ("HOME", BRASHIVORE_BUILD_HOME, 1);
        setenv ("XDG_CONFIG_HOME", BRASHIVORE_BUILD_HOME "/.config", 1);
    }
};

const BuildHome buildHome;
} // namespace
