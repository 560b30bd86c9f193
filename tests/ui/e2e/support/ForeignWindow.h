#pragma once

// A plain window of another X client, made on a connection of its own: another
// program's top-level window, or a host's window to put a plug-in's editor
// into. Inside it sits a 1 x 1 window like the one where GTK keeps the keyboard
// focus of its windows. Both count the key presses the X server delivers to
// them. The caller moves the keyboard there (RealInput::focusWindow) and runs
// its own message loop.
#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace e2e
{
class ForeignWindow
{
public:
    // A top-level window at `screenArea`, shown; with a parent, a window at
    // `area` inside that one.
    explicit ForeignWindow (juce::Rectangle<int> area, unsigned long parent = 0);
    ~ForeignWindow();

    // False without an X server.
    bool isValid() const noexcept;

    unsigned long window() const noexcept;
    unsigned long focusWindow() const noexcept; // the small window inside it

    // Key presses delivered to either window so far.
    int keysReceived();

    // Hides or shows the window again (unmaps or maps it), as a host hides the
    // window it holds a plug-in's editor in.
    void setShown (bool shown);

    // Marked as a window manager marks a client window it frames (WM_STATE).
    void markAsClient();

    // Made a virtual root, which some window managers put between the root and
    // every top-level window (__SWM_VROOT on the root's child names it).
    void markAsVirtualRoot();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (ForeignWindow)
};
} // namespace e2e
