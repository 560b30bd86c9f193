#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tobRescale
{
// Whether `component` shows: it and every parent up to a window on the desktop
// are visible, and that window has its peer. Unlike Component::isShowing, it
// does not ask whether the window is minimised: on X11 that is a round trip to
// the X server each time (never true for a plug-in's window inside its host's),
// and one made from a timer leaves the events read with its reply waiting in
// Xlib's queue. The surface's ticks and the window keeper ask this instead.
bool isShownOnDesktop (const juce::Component& component) noexcept;
} // namespace tobRescale
