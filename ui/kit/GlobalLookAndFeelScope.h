#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TobGlobalLNF;

namespace Tobrek::ui
{
// Keeps one shared TobGlobalLNF installed as JUCE's default look-and-feel for
// as long as any scope exists in this binary. JUCE resolves fonts by name only
// through the default look-and-feel, so this is what makes the embedded faces
// reach every control. Each editor holds one scope. The first scope creates the
// look-and-feel and remembers the previous default; the last one puts that
// default back (unless someone else has replaced ours meanwhile) and deletes it.
// Message thread only.
class GlobalLookAndFeelScope
{
public:
    GlobalLookAndFeelScope();
    ~GlobalLookAndFeelScope();

    // The shared look-and-feel while at least one scope exists, else nullptr.
    static TobGlobalLNF* getActive() noexcept;
    static int getNumScopes() noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalLookAndFeelScope)
};
} // namespace Tobrek::ui
