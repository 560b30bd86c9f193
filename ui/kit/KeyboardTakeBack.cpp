#include "ui/kit/KeyboardTakeBack.h"

#if JUCE_LINUX || JUCE_BSD
// Set in our patched JUCE (its X11 windowing): called once the server handled
// the request for the keyboard a press made, stamped with the press's time.
// Weak: with a JUCE without the patch there is none, and presses ask as JUCE's do.
namespace juce
{
extern void (*x11PressAskedForFocus) (unsigned long window) __attribute__ ((weak));
}

namespace
{
// The press's time lets a window the user went to after the press keep the
// keyboard. A host that moved it into its own window after the click (before
// the request or, stamped with the same time, after it) is followed, as an
// entry follows it when it opens.
const bool pressesFollowTheHost = [] {
    if (&juce::x11PressAskedForFocus != nullptr)
        juce::x11PressAskedForFocus = [] (unsigned long window) {
            NativeFocusProbe::takeKeyboardIf ((void*) (juce::pointer_sized_uint) window, KeyboardTakeBack::takesAtOpening, true);
        };
    return true;
}();
} // namespace
#endif

bool KeyboardTakeBack::takesBack (const Loss& loss) noexcept
{
    // Unsigned difference: right across the counter's wrap.
    if (loss.typed || (juce::uint32) (loss.nowMs - loss.openedAtMs) > settleMs || ! loss.look.pointerInside)
        return false;
    return takesAtOpening (loss.look);
}

bool KeyboardTakeBack::takesAtOpening (const NativeFocusProbe::Look& look) noexcept
{
    using Keyboard = NativeFocusProbe::Keyboard;

    switch (look.keyboard)
    {
        case Keyboard::noWindow:
        case Keyboard::thisWindow:
        case Keyboard::holdingWindow:
            return true;
        case Keyboard::unknown:
        case Keyboard::otherWindow:
            break;
    }
    return false;
}
