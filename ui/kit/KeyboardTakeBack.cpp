#include "ui/kit/KeyboardTakeBack.h"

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
