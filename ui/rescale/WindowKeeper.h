#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace tobRescale
{
// Keeps a desktop window inside the user area of its display: when the window
// is shown or its size changes, it is moved (as little as needed) until it and
// its frame fit. Only for a window this program owns (the Standalone's): a
// plug-in's window belongs to its host.
//
// A window manager may place the window elsewhere than asked (one that draws a
// frame it does not report puts the frame where the window was asked to go).
// When the window system answers a request by moving the window elsewhere, the
// keeper waits until the window stops moving and judges the answer (judge).
class WindowKeeper : private juce::ComponentListener,
                     private juce::Timer
{
public:
    // The user area of the display that shows `screenBounds`.
    using UserAreaFor = std::function<std::optional<juce::Rectangle<int>> (juce::Rectangle<int> screenBounds)>;

    explicit WindowKeeper (UserAreaFor userAreaFor);
    ~WindowKeeper() override;

    // Follows `window` from now on (nullptr: none).
    void watch (juce::Component* window);

    // What the window system made of a request to put the window at `asked`
    // (made after one for `before`), now that the window is at `actual` and
    // should be at `wanted`.
    struct Answer
    {
        enum class Kind
        {
            waiting,     // none yet: the window is where it was asked to go, or
                         // near `before` (that request's answer)
            placed,      // the window is where it should be
            misplaced,   // off by no more than a frame: ask for `askFor` instead
            movedAway    // further off: someone moved it on purpose
        };
        Kind kind;
        juce::Point<int> askFor;
    };
    static Answer judge (juce::Point<int> before, juce::Point<int> asked, juce::Point<int> wanted,
                         juce::Point<int> actual) noexcept;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    void timerCallback() override;

    // Moves the shown window into its display's user area (if it is not in it)
    // and watches where the window system puts it.
    void place();
    void request (juce::Point<int> position);
    bool isPlacing() const;
    void stopPlacing();

    UserAreaFor userAreaFor;
    juce::Component::SafePointer<juce::Component> watched;
    // The positions the window system was last asked for and asked for before
    // that, and the one the window should have.
    juce::Point<int> requested, earlier, intended;
    // Millisecond counter until which moves count as the window system's answer.
    juce::uint32 placingUntil = 0;
    int corrections = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowKeeper)
};
} // namespace tobRescale
