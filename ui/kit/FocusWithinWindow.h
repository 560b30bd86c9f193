#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Moving the keyboard among the components of a window without ever asking
// the window system for it. The framework asks whenever a component of a
// window that has not got the keyboard takes the focus, and its request wins
// against any window that took the keyboard meanwhile (another program the
// user just went to): here that request is ignored, and the framework's focus
// moves only where the window really has the keyboard.
namespace FocusWithinWindow
{
// Gives `target` the framework's keyboard focus where its window has the
// keyboard; true when `target` has it afterwards.
bool give (juce::Component& target);

// `from` (or a component inside it) lets the keyboard go to the nearest
// component around it that takes it, where the window has the keyboard; where
// it has not, nothing of this program keeps the keyboard (nothing asks for it
// later, as the framework does when a focused component goes away).
void handOnFrom (juce::Component& from);
} // namespace FocusWithinWindow
