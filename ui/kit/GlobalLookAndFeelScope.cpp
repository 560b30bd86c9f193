#include "ui/kit/GlobalLookAndFeelScope.h"

#include "ui/kit/TobGlobalLNF.h"

#include <memory>

namespace Tobrek::ui
{
namespace
{
struct SharedDefault
{
    int scopes = 0;
    std::unique_ptr<TobGlobalLNF> lookAndFeel;
    juce::WeakReference<juce::LookAndFeel> previous;
};

// Created on first use, never at load time: scanning a plug-in loads the library
// without making an editor, and must not build look-and-feels or typefaces.
SharedDefault& shared()
{
    static SharedDefault s;
    return s;
}

void makeDefault (juce::LookAndFeel* lf)
{
    juce::LookAndFeel::setDefaultLookAndFeel (lf);
    // Faces already resolved by name were resolved by the old default.
    juce::Typeface::clearTypefaceCache();
}
} // namespace

GlobalLookAndFeelScope::GlobalLookAndFeelScope()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& s = shared();

    if (s.scopes++ == 0)
    {
        s.previous = &juce::LookAndFeel::getDefaultLookAndFeel();
        s.lookAndFeel = std::make_unique<TobGlobalLNF>();
        makeDefault (s.lookAndFeel.get());
    }
}

GlobalLookAndFeelScope::~GlobalLookAndFeelScope()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& s = shared();

    if (--s.scopes > 0)
        return;

    if (&juce::LookAndFeel::getDefaultLookAndFeel() == s.lookAndFeel.get())
        makeDefault (s.previous.get()); // nullptr lets JUCE fall back to its own default

    s.previous = nullptr;
    s.lookAndFeel.reset();
}

TobGlobalLNF* GlobalLookAndFeelScope::getActive() noexcept { return shared().lookAndFeel.get(); }
int GlobalLookAndFeelScope::getNumScopes() noexcept { return shared().scopes; }
} // namespace Tobrek::ui
