#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace TobDialog
{
// Lets the owner of a dialog close it later (a text-input dialog stays open,
// busy, after it has handed over its text). Closing goes through the dialog's
// own close function, so it counts as the dialog's one close and delivers no
// result. Empty (closes nothing) when the dialog was never shown. Message
// thread only.
class DialogCloser
{
public:
    DialogCloser() = default;
    DialogCloser (std::function<void (int)> closeFunction, juce::Component* host);

    // Starts the dialog's fade-out unless it is already closing or gone.
    void close() const;
    // True while the dialog exists and has not begun to close.
    bool isOpen() const;

private:
    std::function<void (int)> closeFn;
    juce::Component::SafePointer<juce::Component> host;
};
} // namespace TobDialog
