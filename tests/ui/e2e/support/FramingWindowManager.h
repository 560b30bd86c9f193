#pragma once

// A window manager of a test's own, on a connection of its own, that frames the
// windows it is asked to show as openbox does when a window opens: a new frame
// at the screen's top-left corner, the window put into it, and only then the
// frame placed where the window asked to go, shown, and the window told its
// place (a synthetic ConfigureNotify) and state (WM_STATE). It does each step
// only when the test asks, so the test decides what the program has read by
// then (it runs its message loop in between). A window it has not framed yet
// goes where it asks; a framed one's frame goes where the window asks, and the
// window is told its place each time.
#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace e2e
{
class FramingWindowManager
{
public:
    // Manages the screen's windows from now on. Not valid without an X server,
    // or when another window manager runs.
    FramingWindowManager();
    // Lets the windows go (back to the root window) and stops.
    ~FramingWindowManager();

    bool isValid() const noexcept;

    // Answers the requests the programs have sent so far, at most `maxRequests`
    // of them (-1: all), in order: a window asking for bounds gets them (a
    // framed one moves its frame there). A window asking to be shown is put
    // into a new frame at 0,0 and the answers stop there: the frame is placed
    // and shown first (placeFrames). Returns how many it answered.
    int answer (int maxRequests = -1);

    // Places each new frame where its window was before it was framed, shows
    // it, and tells the window its place and state.
    void placeFrames();

    // Where `window`'s top-left corner is on the screen now, as the X server has it.
    juce::Point<int> placeOf (unsigned long window) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (FramingWindowManager)
};
} // namespace e2e
