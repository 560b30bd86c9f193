#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace tobRescale
{
// Keeps a desktop window inside the user area of its display: when the window
// is put somewhere before it shows, is shown, or its size changes so that it
// would run off the display, it is moved (as little as needed) until it and
// its frame fit. Only for a window this program owns (the Standalone's): a
// plug-in's window belongs to its host.
//
// The keeper answers only the window's size and its showing, never a move of a
// window that shows: a move it did not ask for is the user's (a drag, a window
// manager's keyboard move) and stays, wherever it leaves the window. One that
// fits is never moved.
class WindowKeeper : private juce::ComponentListener
{
public:
    // The user area of the display that shows `screenBounds`.
    using UserAreaFor = std::function<std::optional<juce::Rectangle<int>> (juce::Rectangle<int> screenBounds)>;

    // Told the user area of the display where the window is while it does
    // not show yet: when the keeper starts to follow it, and when it is put
    // somewhere (the Standalone puts its window at the saved place, then shows
    // it). The window's owner gives it there the size it opens at, before it
    // shows; the keeper then places it for that size.
    using PutBeforeShowing = std::function<void (juce::Rectangle<int> userArea)>;

    explicit WindowKeeper (UserAreaFor userAreaFor, PutBeforeShowing putBeforeShowing = {});
    ~WindowKeeper() override;

    // Follows `window` from now on (nullptr: none).
    void watch (juce::Component* window);

    // Where a window that shows or has a new size is asked to go, now that it
    // has the screen bounds `window` and the `frame` the window system draws
    // around it, on a display whose user area is `userArea` (none when not
    // known): nowhere when it may stay.
    static std::optional<juce::Point<int>> requestFor (juce::Rectangle<int> window, juce::BorderSize<int> frame,
                                                       std::optional<juce::Rectangle<int>> userArea) noexcept;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;

    void keep();
    void putBeforeShowingWhereItIs (juce::Component& window);
    std::optional<juce::Rectangle<int>> userAreaAtCorner (juce::Rectangle<int> framed) const;

    UserAreaFor userAreaFor;
    PutBeforeShowing putBeforeShowing;
    juce::Component::SafePointer<juce::Component> watched;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowKeeper)
};
} // namespace tobRescale
